// Several quibrant-server processes on one PostgreSQL, as behind a load balancer, and what they do
// when that database goes away.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "PlayedGame.hpp"
#include "PostgresStorage.hpp"
#include "RawHttpClient.hpp"
#include "ServerProcess.hpp"
#include "StorageBackend.hpp"
#include "TempFolder.hpp"

namespace qb::server::test {
namespace {

using Json = nlohmann::json;

// There is exactly one unit, which is why the clicks can later be read from /api/ads/stats as
// units[0].
const char* const kAds = R"({
  "creatives": [{"id": "c", "title": "Badges", "cta": "Play", "url": "/"}],
  "units": [{"id": "house-banner-1", "format": "banner", "creatives": ["c"]}]
})";
// The unit and creative ids repeat those in kAds, so a rename there has to be made here too.
const char* const kClick = R"({"unit": "house-banner-1", "creative": "c", "kind": "click"})";

// Each test gets a fresh folder whose root and config are shared by the servers it starts, so
// those servers differ only in process, port and log file. The server processes are locals of the
// test body and are therefore destroyed before the fixture's database and folder.
class SeveralServers : public testing::Test {
protected:
    // Writing to a socket whose server was just killed would raise SIGPIPE and end the whole test
    // program. When ignored, the write fails with an error instead.
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }
    void SetUp() override {
        temp.write("root/index.html", "<!doctype html><title>Quibrant</title>");
        temp.write("config/settings.json", R"({"consentRequired": false})");
        temp.write("config/ads.json", kAds);
    }

    // A database of its own on the shared test PostgreSQL.
    std::string sharedDatabase() {
        std::string why;
        std::string socket = postgresSocket(why);
        EXPECT_FALSE(socket.empty()) << why;
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the empty address tells the caller to stop. Callers have to check for it.
        if (socket.empty()) return "";
        database = std::make_unique<PostgresDatabase>(socket);
        EXPECT_TRUE(database->ok()) << database->error();
        return database->ok() ? database->address() : "";
    }

    // Port 0 lets the system pick a free port, so several servers can run side by side. The write
    // limits are raised far above the 300 reviews the largest burst sends, so a refused write is
    // not just a limit being reached.
    std::unique_ptr<ServerProcess> serve(const std::string& address, const std::string& name) {
        auto server = std::make_unique<ServerProcess>(
                std::vector<std::string>{"--port", "0", "--root", temp.path() + "/root", "--config",
                                         temp.path() + "/config", "--database", address, "--write-burst",
                                         "65535", "--reviews-per-day", "65535", "--push-per-day", "65535"},
                temp.path() + "/" + name + ".log");
        // Port 0 after the start means the server never came up. The log is added to the failure
        // message, and the object is still returned, so callers check port() themselves.
        EXPECT_NE(server->port(), 0) << log(name);
        return server;
    }

    std::string log(const std::string& name) const {
        std::ifstream in(temp.path() + "/" + name + ".log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The search resumes one character after each hit, so overlapping matches count: "aa" occurs
    // twice in "aaa", at 0 and at 1.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    // Content-Length is the body's size in bytes, and Connection: close asks the server to end the
    // connection after its reply, so no two posts share one.
    static HttpReply post(std::uint16_t port, const std::string& path, const std::string& body) {
        return test::exchange(port,
                              "POST " + path +
                                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                                      "Content-Length: " +
                                      std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    static HttpReply get(std::uint16_t port, const std::string& target) {
        return test::exchange(port, request("GET", target));
    }

    TempFolder temp;
    // Stays null unless sharedDatabase() is called; the test that halts PostgreSQL runs one of its
    // own and leaves this alone.
    std::unique_ptr<PostgresDatabase> database;
};

// Writes through one server are read through the other, so anything a process kept only in its own
// memory would show up as a wrong answer.
TEST_F(SeveralServers, TwoServersOnOnePostgresServeTheSameData) {
    const std::string address = sharedDatabase();
    ASSERT_FALSE(address.empty());
    std::unique_ptr<ServerProcess> a = serve(address, "a"), b = serve(address, "b");
    ASSERT_TRUE(a->port() != 0 && b->port() != 0);

    // A score one verified is ranked by the other at once, under its name.
    PlayedGame game = playGame(3, 2000);
    Json submission = {
            {"name", "Ann"}, {"deviceId", "zq9x-device-one"}, {"record", Json::parse(game.record.toJson())}};
    HttpReply scored = post(a->port(), "/api/scores", submission.dump());
    ASSERT_EQ(scored.status, 201) << scored.body;
    Json board = Json::parse(get(b->port(), "/api/leaderboard?board=classic&period=all").body);
    ASSERT_EQ(board["rows"].size(), 1u) << board.dump();
    EXPECT_EQ(board["rows"][0]["score"], game.score);
    EXPECT_EQ(board["rows"][0]["name"], "Ann");
    EXPECT_EQ(Json::parse(get(a->port(), "/api/daily").body), Json::parse(get(b->port(), "/api/daily").body))
            << "both draw the day's seed from the same row";

    // Odd rounds go to a, even ones to b. Reviews are posted at 0, 3, ... 27, which makes 10, and
    // registrations at 0, 5, ... 25, which makes 6; each server takes half of both.
    for (int i = 0; i < 30; ++i) {
        std::uint16_t port = i % 2 ? a->port() : b->port();
        ASSERT_EQ(post(port, "/api/ads/event", kClick).status, 204);
        if (i % 3 == 0) {
            ASSERT_EQ(post(port, "/api/reviews", R"({"stars": 4, "text": "both"})").status, 201);
        }
        if (i % 5 == 0) {
            ASSERT_EQ(post(port, "/api/push/register", R"({"service": "house-push"})").status, 200);
        }
    }
    for (std::uint16_t port : {a->port(), b->port()})
        EXPECT_EQ(Json::parse(get(port, "/api/ads/stats").body)["units"][0]["clicks"], 30);
    // Reads the tables without going through either server, so the totals are those of the stored
    // rows.
    PostgresStorage direct(address, [](std::string_view) {});
    ASSERT_TRUE(direct.reviews());
    EXPECT_EQ(direct.reviews()->size(), 10u);
    EXPECT_EQ(direct.pushRegistrations()->size(), 6u);
}

// kill -9 of one server in the middle of a burst spread over two: every write either acknowledged
// is there after the restart; at most the one in flight when it died is there unacknowledged.
TEST_F(SeveralServers, KillingOneDuringAWriteBurstLosesNoAcknowledgedWrite) {
    const std::string address = sharedDatabase();
    ASSERT_FALSE(address.empty());
    std::unique_ptr<ServerProcess> a = serve(address, "a"), b = serve(address, "b");
    ASSERT_TRUE(a->port() != 0 && b->port() != 0);
    std::atomic<int> acknowledged{0};
    std::atomic<bool> killed{false};
    std::atomic<int> done{0};
    // Only the thread posting to a stops once killed is set; the one posting to b carries on to
    // 150. Posts that still reach for the dead server are harmless to the count, because only a
    // 201 adds to it.
    auto burst = [&](std::uint16_t port) {
        for (int i = 0; i < 150 && !(killed && port == a->port()); ++i)
            if (post(port, "/api/reviews", R"({"stars": 5, "text": "burst"})").status == 201) ++acknowledged;
        ++done;
    };
    // The wait below also ends when either thread has finished, so a burst that is never
    // acknowledged cannot hang the test.
    std::thread toA(burst, a->port()), toB(burst, b->port());
    while (acknowledged < 60 && done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    a->kill();
    killed = true;
    toA.join();
    toB.join();
    EXPECT_EQ(a->endSignal(), SIGKILL);
    ASSERT_GE(acknowledged, 60) << "the burst never got going: the test shows nothing";

    std::unique_ptr<ServerProcess> again = serve(address, "again");
    ASSERT_NE(again->port(), 0);
    PostgresStorage direct(address, [](std::string_view) {});
    std::optional<std::vector<StoredReview>> stored = direct.reviews();
    ASSERT_TRUE(stored);
    // Each thread waits for a reply before its next post, so a can have stored at most one review
    // it had not yet answered. With 200 acknowledged, 200 or 201 rows pass.
    EXPECT_GE(stored->size(), static_cast<std::size_t>(acknowledged.load()));
    EXPECT_LE(stored->size(), static_cast<std::size_t>(acknowledged.load()) + 1);
    EXPECT_EQ(post(again->port(), "/api/reviews", R"({"stars": 5, "text": "after"})").status, 201);
}

// A PostgreSQL of its own, stopped and started under a running server.
TEST_F(SeveralServers, ADatabaseGoneAnswers503ForStoredDataOnlyAndIsUsedAgainWhenBack) {
    const std::string state = temp.path() + "/postgres.state";
    // The build supplies this command as a string. It is run with start, halt, resume and stop,
    // each time with the same state file, whose first line names the socket.
    const std::string script = QB_WITH_POSTGRES;
    ASSERT_EQ(std::system((script + " start " + state + " >/dev/null").c_str()), 0)
            << "cannot start PostgreSQL";
    std::ifstream in(state);
    std::string socket;
    std::getline(in, socket);
    // The destructor stops PostgreSQL on every way out, including an ASSERT that returns early. It
    // is declared before the server, so the server object is destroyed first.
    struct Stop {
        std::string command;
        ~Stop() { [[maybe_unused]] int ignored = std::system(command.c_str()); }
    } stop{script + " stop " + state};

    std::unique_ptr<ServerProcess> server = serve(postgresAddress(socket, "postgres"), "server");
    ASSERT_NE(server->port(), 0);
    const std::uint16_t port = server->port();
    // A write that succeeds first shows that the 503 answers below come from the outage and not
    // from a server that never connected.
    ASSERT_EQ(post(port, "/api/reviews", R"({"stars": 3, "text": "before"})").status, 201);

    ASSERT_EQ(std::system((script + " halt " + state).c_str()), 0);
    EXPECT_EQ(post(port, "/api/reviews", R"({"stars": 3, "text": "gone"})").status, 503);
    EXPECT_EQ(post(port, "/api/ads/event", kClick).status, 503);
    EXPECT_EQ(get(port, "/api/ads/stats").status, 503);
    EXPECT_EQ(get(port, "/api/leaderboard?board=classic&period=all").status, 503);
    EXPECT_EQ(get(port, "/api/daily").status, 503);
    EXPECT_EQ(get(port, "/").status, 200) << "files are served without the database";
    EXPECT_EQ(get(port, "/api/ad-config").status, 200) << "and so is the configuration";
    EXPECT_EQ(get(port, "/api/consent").status, 200);

    // The same server process goes on running, and its very first request after the resume has to
    // succeed.
    ASSERT_EQ(std::system((script + " resume " + state).c_str()), 0);
    EXPECT_EQ(post(port, "/api/reviews", R"({"stars": 3, "text": "back"})").status, 201);
    EXPECT_EQ(get(port, "/api/ads/stats").status, 200);
    const std::string text = log("server");
    // Five requests failed during the outage, yet one line is expected: the log records the change
    // of state, not each failure.
    EXPECT_EQ(count(text, "unavailable"), 1) << text;
    EXPECT_EQ(count(text, "available again"), 1) << text;
}

}  // namespace
}  // namespace qb::server::test
