/*
 * Runs the complete server on a free loopback port and talks to it over real sockets, checking
 * statuses, headers, JSON answers and, through a second SQLite connection, the stored rows. The
 * fixture first writes a small site and an ad configuration into a temporary folder; a test then
 * sets its options, calls start with a data folder, and only after that sends requests. Server log
 * lines are gathered under a mutex, so tests can count how often a state was reported. Several
 * tests make the database unusable or locked and check that pages and configuration are still
 * served.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "HttpServer.hpp"
#include "OnlineConfig.hpp"
#include "OnlineRoutes.hpp"
#include "PlayedGame.hpp"
#include "RawConnection.hpp"
#include "RawHttpClient.hpp"
#include "SecurityHeaders.hpp"
#include "StaticFiles.hpp"
#include "Storage.hpp"
#include "TempFolder.hpp"
#include "services/PlayerName.hpp"

namespace qb::server {
namespace {

using test::exchange;
using test::HttpReply;
using test::request;

// The image address /ads/img/badge.svg is answered from config/img/badge.svg, which SetUp writes,
// so the two must keep the same file name.
const char* const kAds = R"({
  "creatives": [{"id": "c", "title": "Badges", "cta": "Play", "url": "/", "image": "/ads/img/badge.svg"}],
  "units": [{"id": "house-banner-1", "format": "banner", "creatives": ["c"]}]
})";
// The unit and creative must be ids from kAds; the tests count this event as one click on that
// unit.
const char* const kEvent = R"({"unit": "house-banner-1", "creative": "c", "kind": "click"})";

// The whole server on a free port, as main.cpp assembles it, with the data folder chosen per test.
class OnlineServerTest : public testing::Test {
protected:
    // Writing to a connection the other side has closed raises SIGPIPE, which by default ends the
    // process. When ignored, the write returns an error instead. The setting holds for the whole
    // test process.
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }

    // Only writes files. Starting is left to the tests, because some must prepare the data folder
    // or change the options first.
    void SetUp() override {
        temp.write("root/index.html", "<!doctype html><title>Quibrant</title>");
        temp.write("config/ads.json", kAds);
        temp.write("config/img/badge.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
    }

    // Assembles the server in order of dependence: the configuration, the store, the site folder,
    // then the router with its routes. It may be called again in one test with another data
    // folder, once the previous server has been reset.
    void start(const std::string& dataFolder) {
        auto log = [this](std::string_view line) {
            // The server may log while the test is reading the lines, so this and logged take the
            // same mutex.
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.emplace_back(line);
        };
        std::string error;
        std::shared_ptr<OnlineConfig> config = OnlineConfig::open(temp.path() + "/config", log, error);
        ASSERT_TRUE(config) << error;
        auto store = std::make_shared<SqliteStorage>(dataFolder, log);
        std::optional<ServedFolder> folder = ServedFolder::open(temp.path() + "/root");
        ASSERT_TRUE(folder);
        // The static files are wrapped so that ad images come from the configuration folder while
        // the remaining paths come from root.
        Router router(filesWithAdImages(StaticFiles(std::move(*folder)), config->folder()));
        addOnlineRoutes(router, config, store, options);
        // The router is moved into the server, so its routes must have been added before this
        // line.
        server.emplace(std::move(router), ServerLimits{}, log);
        // Port 0 lets the system choose a free port, so test runs side by side do not collide;
        // server->port() then tells which one it was.
        ASSERT_TRUE(server->start("127.0.0.1", 0, error)) << error;
    }

    HttpReply get(const std::string& target) { return exchange(server->port(), request("GET", target)); }

    // The headers are inserted as they stand, so each must end with its own line break, and
    // passing any replaces the default Content-Type. The body must not be empty with chunked
    // framing: its size line would be 0, which already ends the body.
    HttpReply post(const std::string& target, const std::string& body,
                   const std::string& framing = "Content-Length",
                   const std::string& headers = "Content-Type: application/json\r\n") {
        std::string head = "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers;
        if (framing == "chunked") {
            char size[32];
            // Chunk sizes are hexadecimal, while Content-Length is decimal: a body of 64 bytes is
            // announced as 40 here and as 64 below.
            std::snprintf(size, sizeof size, "%zx", body.size());
            return exchange(server->port(), head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                                                    size + "\r\n" + body + "\r\n0\r\n\r\n");
        }
        return exchange(server->port(), head + "Content-Length: " + std::to_string(body.size()) +
                                                "\r\nConnection: close\r\n\r\n" + body);
    }

    // Counts lines that contain the text, not occurrences: the comparison adds 0 or 1 for a line.
    int logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex);
        int count = 0;
        for (const std::string& line : logLines) count += line.find(text) != std::string::npos;
        return count;
    }

    test::TempFolder temp;
    // Handed to the routes in start, so a test sets these before it calls start.
    OnlineOptions options;
    // Optional, so that a test can stop one server and start another. It is empty until start has
    // run.
    std::optional<HttpServer> server;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

TEST_F(OnlineServerTest, ReadsPostBodiesEitherWayAndRefusesOversizedOnes) {
    start(temp.path() + "/data");
    for (const char* framing : {"Content-Length", "chunked"}) {
        HttpReply reply = post("/api/ads/event", kEvent, framing);
        EXPECT_EQ(reply.status, 204) << framing;
        for (const auto& [name, value] : kSecurityHeaders) EXPECT_EQ(reply.header(name), value) << name;
    }
    // One click was sent with each framing, so a total of 2 shows that both bodies were read and
    // counted.
    EXPECT_EQ(nlohmann::json::parse(get("/api/ads/stats").body)["units"][0]["clicks"], 2);

    // Over the endpoint's cap: 400; over the server's cap: 413 before the body is read.
    EXPECT_EQ(post("/api/reviews", std::string(5000, ' ') + R"({"stars": 4})").status, 400);
    // Leading spaces are valid JSON, so only length can be at fault: 5012 bytes above and 65548
    // here. The same twelve characters without padding are accepted on the next line.
    EXPECT_EQ(post("/api/reviews", std::string(64 * 1024, ' ') + R"({"stars": 4})").status, 413);
    EXPECT_EQ(post("/api/reviews", R"({"stars": 4})").status, 201);
    // The length does not fit in 64 bits. It has to be refused as too large and not wrap round to
    // a small number that would pass the cap.
    EXPECT_EQ(exchange(server->port(),
                       "POST /api/reviews HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Length: 99999999999999999999999\r\nConnection: close\r\n\r\n{}")
                      .status,
              413);
}

// ads.json exists one level above the img folder, so a 404 for it, with plain or percent-coded
// dots, means that the path was refused and not that the file was absent.
TEST_F(OnlineServerTest, ServesCreativeImagesFromTheConfigurationFolderOnly) {
    start(temp.path() + "/data");
    HttpReply image = get("/ads/img/badge.svg");
    EXPECT_EQ(image.status, 200);
    EXPECT_EQ(image.header("Content-Type"), "image/svg+xml; charset=utf-8");
    for (const char* target :
         {"/ads/img/../ads.json", "/ads/img/%2e%2e/ads.json", "/ads/img/", "/ads/img/x.svg", "/ads/ads.json"})
        EXPECT_EQ(get(target).status, 404) << target;
    EXPECT_EQ(get("/").status, 200);
}

// The database fails in two ways: its folder cannot be created because the parent is a file, or
// the file is there but is not a database. Routes that need storage answer 503, the others 200.
TEST_F(OnlineServerTest, WithoutAWritableDatabaseTheGameAndItsConfigurationAreStillServed) {
    temp.write("not-a-folder", "a file where the data folder's parent should be");
    // This is the file name the store opens in its data folder. Bytes that are all x lack the
    // header of an SQLite file, so opening or using it fails.
    temp.write("corrupt/quibrant.sqlite", std::string(8192, 'x'));
    for (std::string data : {temp.path() + "/not-a-folder/data", temp.path() + "/corrupt"}) {
        // Adds the folder to failure messages, which tells the two passes of the loop apart.
        SCOPED_TRACE(data);
        start(data);
        EXPECT_EQ(get("/").status, 200);
        EXPECT_EQ(get("/api/ad-config").status, 200);
        EXPECT_EQ(get("/api/consent").status, 200);
        EXPECT_EQ(get("/api/ads/fill?unit=house-banner-1").status, 200);
        EXPECT_EQ(get("/store/apps/details?id=com.quibrant.game").status, 200);
        EXPECT_EQ(post("/api/ads/event", kEvent).status, 503);
        EXPECT_EQ(post("/api/reviews", R"({"stars": 5})").status, 503);
        EXPECT_EQ(post("/api/push/register", R"({"service": "house-push"})").status, 503);
        EXPECT_EQ(get("/api/ads/stats").status, 503);
        // Asked a second time to show that the failed requests did not take the server down.
        EXPECT_EQ(get("/").status, 200);
        EXPECT_EQ(logged("unavailable"), 1) << "logged once, not per request";
        // The server goes before the lines are cleared, since the clearing takes no lock. The next
        // pass then counts its own log lines from zero.
        server.reset();
        logLines.clear();
    }
}

// One server runs throughout. Its first write fails because "later" is a file; once that is
// removed, the next write creates the folder and the database without a restart.
TEST_F(OnlineServerTest, TheDatabaseRunsInWalModeAndRecoversOnceItCanBeWritten) {
    std::string data = temp.path() + "/later/data";
    temp.write("later", "a file for now");
    start(data);
    EXPECT_EQ(post("/api/ads/event", kEvent).status, 503);
    std::remove((temp.path() + "/later").c_str());
    EXPECT_EQ(post("/api/ads/event", kEvent).status, 204);
    EXPECT_EQ(logged("is available again"), 1);
    // SQLite normally deletes the -wal file when the last connection closes, so it has to be
    // looked for while the server is running.
    EXPECT_TRUE(std::ifstream(data + "/quibrant.sqlite-wal").good());
}

// The test's own connection to the server's database, as another process would hold one.
class Database {
public:
    explicit Database(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~Database() { sqlite3_close(db_); }
    // Runs one or more statements separated by semicolons. The first failure, including a database
    // that is busy, stops the rest and gives false.
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    // The first column of each row, as text.
    std::vector<std::string> rows(const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* statement = nullptr;
        // A statement that does not compile leaves the pointer null; the loop is then skipped and
        // the result is empty. sqlite3_finalize accepts null.
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            // The text belongs to SQLite and is valid only until the next step, so it is copied
            // here. An SQL NULL becomes an empty string.
            out.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        sqlite3_finalize(statement);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST_F(OnlineServerTest, AWriteLockHeldElsewhereHoldsUpOnlyTheWrites) {
    // Kept small so that six writes are enough to overfill it: one at the lock, two in the queue,
    // three turned away.
    options.storageQueue = 2;
    std::string data = temp.path() + "/data";
    start(data);
    // Creates the database and its tables before the second connection opens the file and locks
    // it.
    ASSERT_EQ(post("/api/reviews", R"({"stars": 4})").status, 201);
    Database other(data + "/quibrant.sqlite");
    // Takes the write lock at once, without changing anything. In WAL mode readers are not held up
    // by it.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));

    // One write waits on the lock, two wait in the queue, the rest find it full.
    std::vector<std::unique_ptr<test::RawConnection>> posters;
    const std::string review = R"({"stars": 5})";
    for (int i = 0; i < 6; ++i) {
        // The connections are kept and no answer is awaited here, so the six writes are pending
        // together.
        posters.push_back(std::make_unique<test::RawConnection>(server->port()));
        posters.back()->send(
                "POST /api/reviews HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                "Content-Length: " +
                std::to_string(review.size()) + "\r\nConnection: close\r\n\r\n" + review);
    }
    // Each answered while the lock is still held (the client gives up after 5 s; the writes
    // alone would hold a single-threaded server for 2 s each).
    EXPECT_EQ(get("/").status, 200);
    EXPECT_EQ(get("/api/consent").status, 200);
    EXPECT_EQ(get("/api/ads/stats").status, 200) << "reads go on beside the held lock";
    int refused = 0;
    for (auto& poster : posters) {
        // The requests ask for the connection to be closed, so its end marks a complete answer.
        // The wait must cover three writes that give up one after another, about 2 s each.
        EXPECT_TRUE(poster->closesWithin(15000));
        // Searching backwards from position 0 can match only at the start, so this tests the
        // status line and nothing in the body.
        refused += poster->received().rfind("HTTP/1.1 503", 0) == 0;
    }
    EXPECT_EQ(refused, 6) << "every write answered 503 while the lock was held";

    // Frees the write lock. The next write succeeds and brings the single "available again" line.
    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_EQ(post("/api/reviews", review).status, 201);
    EXPECT_EQ(logged("unavailable"), 1);
    EXPECT_EQ(logged("is available again"), 1);
}

// The four requests with wrong headers come first and use up nothing of the burst of 3, because
// three valid ones still pass after them. The next write, on another route, is then over the rate.
TEST_F(OnlineServerTest, WritesTakeJsonFromTheServersOwnPagesAtABoundedRate) {
    options.writeLimits.burst = 3;
    // An hour per refill means that no allowance returns while the test runs, and it is the wait
    // that Retry-After reports.
    options.writeLimits.refillSeconds = 3600;
    std::string data = temp.path() + "/data";
    start(data);
    const std::string review = R"({"stars": 3, "text": "x"})";
    struct Case {
        const char* headers;
        int status;
    };
    const std::vector<Case> cases = {
            {"Content-Type: text/plain\r\nOrigin: https://evil.example\r\n", 415},  // a cross-site form
            {"Content-Type: application/x-www-form-urlencoded\r\n", 415},
            {"Content-Type: application/json\r\nOrigin: https://evil.example\r\n", 403},
            {"Content-Type: application/json\r\nOrigin: http://127.0.0.1\r\n", 403},  // not the port reached
            {"Content-Type: application/json\r\n", 201},
            {"Content-Type: application/json\r\n", 201},
            {"Content-Type: application/json\r\n", 201},
    };
    for (const Case& c : cases)
        EXPECT_EQ(post("/api/reviews", review, "Content-Length", c.headers).status, c.status) << c.headers;
    HttpReply limited = post("/api/ads/event", kEvent);
    EXPECT_EQ(limited.status, 429) << "the rate covers every write route";
    EXPECT_EQ(limited.header("Retry-After"), "3600");
    // Three rows for the three 201 answers: no refused request was stored.
    EXPECT_EQ(Database(data + "/quibrant.sqlite").rows("SELECT count(*) FROM reviews"),
              std::vector<std::string>{"3"});
}

TEST_F(OnlineServerTest, AdEventsAreCountedPerUnitFormatKindAndDayNotStoredOneRowEach) {
    std::string data = temp.path() + "/data";
    // A database of the earlier layout: its totals carry over.
    temp.makeFolder("data");
    {
        // The block closes this connection before the server opens the same file. The folder is
        // made beforehand because SQLite creates files but not folders.
        Database old(data + "/quibrant.sqlite");
        ASSERT_TRUE(old.exec(
                "CREATE TABLE ad_counts(unit TEXT PRIMARY KEY, impressions INTEGER NOT NULL DEFAULT 0,"
                " clicks INTEGER NOT NULL DEFAULT 0);"
                "INSERT INTO ad_counts VALUES ('house-banner-1', 7, 2)"));
    }
    start(data);
    const std::string impression = R"({"unit": "house-banner-1", "creative": "c", "kind": "impression"})";
    // i % 4 is 0 for 0, 4, 8, 12 and 16, so the twenty posts are 5 clicks and 15 impressions.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(post("/api/ads/event", i % 4 ? impression : kEvent).status, 204);
    nlohmann::json units = nlohmann::json::parse(get("/api/ads/stats").body)["units"];
    // The old totals are added to the new ones: 7 + 15 is 22 impressions, and 2 + 5 is 7 clicks.
    EXPECT_EQ(units[0]["impressions"], 7 + 15);
    EXPECT_EQ(units[0]["clicks"], 2 + 5);
    Database database(data + "/quibrant.sqlite");
    // Twenty events leave two rows, one per kind. Rows with a day above 0 hold just this test's 5
    // and 15, without the 2 and 7 carried over.
    EXPECT_EQ(database.rows("SELECT unit || ' ' || format || ' ' || kind || ' ' || count FROM ad_event_counts"
                            " WHERE day > 0 ORDER BY kind"),
              (std::vector<std::string>{"house-banner-1 banner click 5",
                                        "house-banner-1 banner impression 15"}));
    // The old table is dropped once its totals are taken over, so a later start finds nothing to
    // add again.
    EXPECT_TRUE(database.rows("SELECT name FROM sqlite_master WHERE name = 'ad_counts'").empty());
}

TEST_F(OnlineServerTest, ARenameRenamesOnlyThatDevicesRowsUnderTheWriteRules) {
    // The test spends exactly this many: one good rename, five refused names and two bad device
    // fields. Adding a rename before the capped one means raising this number.
    options.renamesPerDay = 8;
    start(temp.path() + "/data");
    // Both devices send this same record, so their scores tie and the expected order of names is
    // the order of posting.
    const test::PlayedGame game = test::playGame(3, 20);
    ASSERT_GT(game.score, 0);
    const nlohmann::json record = nlohmann::json::parse(game.record.toJson());
    const std::string ann = "device-ann-00000001", bo = "device-bo-000000002";
    for (const auto& [device, name] : {std::pair{ann, "Ann"}, std::pair{bo, "Bo Li"}})
        ASSERT_EQ(post("/api/scores",
                       nlohmann::json{{"name", name}, {"deviceId", device}, {"record", record}}.dump())
                          .status,
                  201);
    // Reads the names in rank order and on each call also checks that no id is in the answer; both
    // ids begin with "device-".
    auto names = [&] {
        HttpReply board = get("/api/leaderboard?board=classic&period=all");
        EXPECT_EQ(board.body.find("device-"), std::string::npos) << "no device id of anyone in the answer";
        const nlohmann::json answer = nlohmann::json::parse(board.body);
        std::vector<std::string> out;
        for (const auto& row : answer["rows"]) out.push_back(row["name"]);
        return out;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"Ann", "Bo Li"}));
    // The name is a JSON value and not a string, so that a number can be sent too: 42 has the
    // wrong type and gets 400, while text that breaks the name rules gets 422.
    auto rename = [&](const std::string& device, const nlohmann::json& name) {
        return post("/api/scores/name", nlohmann::json{{"deviceId", device}, {"name", name}}.dump());
    };

    HttpReply renamed = rename(ann, "Ann Lee");  // 1 of the day's 8
    EXPECT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann Lee", "Bo Li"}));

    const struct {
        nlohmann::json name;
        int status;
    } refused[] = {{"ab", 422}, {"Ann-Lee", 422}, {"Ann  Lee", 422}, {"seventeen chars x", 422}, {42, 400}};
    for (const auto& c : refused) {  // 2 to 6
        HttpReply r = rename(ann, c.name);
        EXPECT_EQ(r.status, c.status) << c.name;
        if (c.status == 422) {
            // The answer must carry the very message of PlayerName::problem. This is checked for
            // 422 alone, since get<std::string> would throw on the number 42.
            EXPECT_EQ(nlohmann::json::parse(r.body)["error"],
                      quibrant::PlayerName::problem(c.name.get<std::string>()));
        }
    }
    EXPECT_EQ(post("/api/scores/name", R"({"name": "Ann Lee"})").status, 400) << "no device: 7";
    EXPECT_EQ(post("/api/scores/name", R"({"deviceId": "x", "name": "Ann"})").status, 400) << "8";
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann Lee", "Bo Li"})) << "nothing refused was stored";

    const std::string body = R"({"deviceId": "device-ann-00000001", "name": "Mallory"})";
    // The day's 8 are already spent, yet these two answer 415 and 403: the header checks come
    // before the daily cap.
    EXPECT_EQ(post("/api/scores/name", body, "Content-Length", "Content-Type: text/plain\r\n").status, 415);
    EXPECT_EQ(post("/api/scores/name", body, "Content-Length",
                   "Content-Type: application/json\r\nOrigin: https://evil.example\r\n")
                      .status,
              403);
    HttpReply capped = post("/api/scores/name", body);
    EXPECT_EQ(capped.status, 429) << "the ninth of the day";
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann Lee", "Bo Li"}));
    // The path is known but takes no GET, hence 405 and not 404.
    EXPECT_EQ(get("/api/scores/name").status, 405);
}

}  // namespace
}  // namespace qb::server
