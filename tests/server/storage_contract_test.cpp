// One contract for every Storage: the SQLite files and PostgreSQL must give the same answers, so the
// handlers above them behave the same on either.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PostgresStorage.hpp"
#include "Storage.hpp"
#include "StorageBackend.hpp"
#include "TempFolder.hpp"

namespace qb::server::test {
namespace {

// The parameter names the store, and each test runs once per store on a database of its own.
// database_ holds either a folder path or a PostgreSQL address and goes to makeStorage unchanged,
// so the test bodies need not know which it is.
class StoreContract : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            database_ = temp_.path() + "/data";
            return;
        }
        std::string why;
        std::string socket = postgresSocket(why);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without a
        // database.
        ASSERT_FALSE(socket.empty()) << why;
        postgres_ = std::make_unique<PostgresDatabase>(socket);
        ASSERT_TRUE(postgres_->ok()) << "cannot create a database on the test PostgreSQL: "
                                     << postgres_->error();
        database_ = postgres_->address();
    }

    // A new Storage on the test's database, as another server (or this one after a restart) opens it.
    std::shared_ptr<Storage> open() {
        // The logger holds a pointer to the fixture, so a store must not outlive it; the tests
        // keep theirs as locals. All openings in a test write to the same log.
        std::shared_ptr<Storage> store = makeStorage(database_, [this](std::string_view line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.emplace_back(line);
        });
        // A failed open is recorded but the store is returned all the same, so a test that expects
        // a refusal has to build its store itself.
        EXPECT_TRUE(store->open());
        return store;
    }

    // Returns a copy made under the lock, so a caller can go through the lines while a store still
    // logs.
    std::vector<std::string> log() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    // Derives three different numbers from one score, so that mixed-up columns would show: 100
    // gives 100, 200 and 25. The division drops the remainder, so 250 gives 62.
    static ScoreEntry entry(const std::string& board, std::uint64_t seed, const std::string& device,
                            std::int64_t score, const std::string& events = "[]",
                            const std::string& day = "2026-12-24") {
        return {board, seed, device, day, score, score * 2, score / 4, events};
    }

    TempFolder temp_;
    // Null for SQLite. For PostgreSQL the fixture owns it, so the database object lasts as long as
    // the test.
    std::unique_ptr<PostgresDatabase> postgres_;
    std::string database_;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

TEST_P(StoreContract, CountsReviewsAndRegistrationsComeBackAsWritten) {
    std::shared_ptr<Storage> store = open();
    // Pasted into SQL text this would close the string and start a second statement. It is used
    // both as a unit id and as a review text, and has to come back unchanged from each.
    const std::string sqlLike = "x'); DROP TABLE reviews; --";
    // The last argument is false for an impression and true for a click.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(store->recordAdEvent("banner-1", "banner", false));
    EXPECT_TRUE(store->recordAdEvent("banner-1", "banner", true));
    EXPECT_TRUE(store->recordAdEvent(sqlLike, "appOpen", true));
    EXPECT_TRUE(store->addReview(5, "Great \"fun\" \xc3\xa9"));
    EXPECT_TRUE(store->addReview(1, sqlLike));
    EXPECT_TRUE(store->addPushRegistration("device-b", "web-push"));
    EXPECT_TRUE(store->addPushRegistration("device-a", "web-push"));

    std::optional<std::map<std::string, AdCounts>> counts = store->adCounts();
    ASSERT_TRUE(counts);
    // Five of the events add up to two units: four for banner-1 in one entry, and one click that
    // creates the other with no impressions.
    ASSERT_EQ(counts->size(), 2u);
    EXPECT_EQ(counts->at("banner-1").impressions, 3);
    EXPECT_EQ(counts->at("banner-1").clicks, 1);
    EXPECT_EQ(counts->at(sqlLike).impressions, 0);
    EXPECT_EQ(counts->at(sqlLike).clicks, 1);
    std::optional<std::vector<StoredReview>> reviews = store->reviews();
    ASSERT_TRUE(reviews);
    ASSERT_EQ(reviews->size(), 2u);
    EXPECT_EQ((*reviews)[0].stars, 5);
    EXPECT_EQ((*reviews)[0].text, "Great \"fun\" \xc3\xa9");
    EXPECT_EQ((*reviews)[1].text, sqlLike);
    // Registrations come back in the order they were made; sorted by name, device-a would be
    // first.
    EXPECT_EQ(store->pushRegistrations(), (std::vector<std::string>{"device-b", "device-a"}));
}

TEST_P(StoreContract, ScoresKeepEachDevicesBestAndOnlyTheFirstDailyGame) {
    std::shared_ptr<Storage> store = open();
    // A device's best is kept per game, that is per seed. A repeat of 100 does not count as
    // better, nor does 60, while the 40 under seed 8 is kept because it has nothing to beat there.
    EXPECT_EQ(store->submit(entry("classic", 7, "device-aaaa", 100)), Kept::Better);
    EXPECT_EQ(store->submit(entry("classic", 7, "device-aaaa", 100)), Kept::NotBetter);
    EXPECT_EQ(store->submit(entry("classic", 7, "device-aaaa", 60)), Kept::NotBetter);
    EXPECT_EQ(store->submit(entry("classic", 8, "device-aaaa", 40)), Kept::Better);  // another game
    EXPECT_EQ(store->submit(entry("classic", 9, "device-bbbb", 250)), Kept::Better);
    EXPECT_EQ(store->submit(entry("classic", 7, "device-cccc", 100, "[]", "2026-12-20")), Kept::Better);
    EXPECT_TRUE(store->setName("device-bbbb", "Ann"));
    // A second name for the same device replaces the first, which the standings below confirm.
    EXPECT_TRUE(store->setName("device-bbbb", "Anna"));

    // The daily game counts once: a record that continues it may better it, another game is practice.
    EXPECT_EQ(store->submit(entry("daily", 3, "device-aaaa", 50, "[1,2]")), Kept::Better);
    // The 900 is far higher, but "[4]" does not continue the stored "[1,2]", so it is another
    // game. "[1,2,3]" does continue it and 80 beats 50; the last record continues it too, but 70
    // is below 80.
    EXPECT_EQ(store->submit(entry("daily", 3, "device-aaaa", 900, "[4]")), Kept::Practice);
    EXPECT_EQ(store->submit(entry("daily", 3, "device-aaaa", 80, "[1,2,3]")), Kept::Better);
    EXPECT_EQ(store->submit(entry("daily", 3, "device-aaaa", 70, "[1,2,3,5]")), Kept::NotBetter);

    // An empty day sets no lower bound, so every day counts.
    std::optional<std::vector<Standing>> all = store->standings("classic", "");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);  // one row per device, its best
    EXPECT_EQ((*all)[0].device, "device-bbbb");
    EXPECT_EQ((*all)[0].name, "Anna");
    // The column entry() filled with twice the score, here 2 * 250.
    EXPECT_EQ((*all)[0].best, 500);
    // Equal scores: the one received first leads, then the device id.
    EXPECT_EQ((*all)[1].score, 100);
    // device-cccc carries the earlier day, 2026-12-20, and still comes second: the day has no say
    // between equal scores.
    EXPECT_EQ((*all)[1].device, "device-aaaa");
    EXPECT_EQ((*all)[1].name, "");
    EXPECT_EQ((*all)[2].device, "device-cccc");
    // The day is the earliest one allowed, so the row of 2026-12-20 drops out and two devices
    // remain.
    std::optional<std::vector<Standing>> recent = store->standings("classic", "2026-12-22");
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->size(), 2u);
    std::optional<std::vector<Standing>> daily = store->standings("daily", "2026-12-24");
    ASSERT_TRUE(daily);
    ASSERT_EQ(daily->size(), 1u);
    // Neither the practice game of 900 nor the lower 70 has replaced the 80.
    EXPECT_EQ((*daily)[0].score, 80);
}

TEST_P(StoreContract, WhatOneOpeningWroteAnotherReadsAndTheDailySeedIsDrawnOnce) {
    std::shared_ptr<Storage> first = open();
    std::shared_ptr<Storage> second = open();  // a second server, or a restart: the schema is there already
    // The first call draws the seed and stores it; both openings must then return that same
    // number, also when asked again.
    std::optional<std::uint32_t> seed = first->dailySeed("2026-12-25");
    ASSERT_TRUE(seed);
    EXPECT_EQ(second->dailySeed("2026-12-25"), seed);
    EXPECT_EQ(first->dailySeed("2026-12-25"), seed);
    EXPECT_TRUE(first->addReview(4, "from the first"));
    // Each opening adds one impression to the same unit. The total of 2 read below shows that the
    // stored count is increased, not overwritten with a number one of them remembered.
    EXPECT_TRUE(second->recordAdEvent("unit", "banner", false));
    EXPECT_TRUE(first->recordAdEvent("unit", "banner", false));
    EXPECT_EQ(second->submit(entry("classic", 1, "device-aaaa", 10)), Kept::Better);
    // The 10 to beat was written through the other opening, so the comparison has to be made with
    // the stored row.
    EXPECT_EQ(first->submit(entry("classic", 1, "device-aaaa", 5)), Kept::NotBetter);

    // Opened after the writes, with the other two still open, so it can only know what reached the
    // database.
    std::shared_ptr<Storage> third = open();
    ASSERT_TRUE(third->reviews());
    EXPECT_EQ(third->reviews()->size(), 1u);
    EXPECT_EQ(third->adCounts()->at("unit").impressions, 2);
    EXPECT_EQ(third->standings("classic", "")->size(), 1u);
    EXPECT_EQ(third->dailySeed("2026-12-25"), seed);
}

// A database a newer server has migrated is left alone: this one would not know its tables.
TEST_P(StoreContract, ASchemaNewerThanTheServersIsRefused) {
    // The store is a temporary that is dropped at the end of this statement, before the version is
    // changed underneath it.
    open()->dailySeed("2026-12-25");  // both SQLite files exist and are at this server's version
    if (GetParam() == "sqlite") {
        // SQLite keeps user_version inside each file, so both files have to be raised.
        for (const char* file : {"/quibrant.sqlite", "/scores.sqlite"}) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((database_ + file).c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
    } else {
        PGconn* db = PQconnectdb(database_.c_str());
        // Here the version is a row in schema_migrations, so one row with a number above the
        // server's own is enough.
        PGresult* result = PQexec(db, "INSERT INTO schema_migrations(version, applied) VALUES (99, 0)");
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(db);
        PQclear(result);
        PQfinish(db);
    }
    // The fixture's open() expects success, so the store is built by hand here with the same
    // logger.
    std::shared_ptr<Storage> store = makeStorage(database_, [this](std::string_view line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.emplace_back(line);
    });
    EXPECT_FALSE(store->open());
    // After the refusal the other calls must fail as well, so a caller that ignored the result of
    // open() still cannot write to the unknown tables.
    EXPECT_FALSE(store->addReview(5, "into an unknown schema"));
    EXPECT_FALSE(store->dailySeed("2026-12-25"));
    std::vector<std::string> lines = log();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("newer"), std::string::npos) << lines.back();
}

// The parameter becomes the end of the test's name, where GoogleTest accepts only letters, digits
// and underscores; a further store needs a name that keeps to that.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Only PostgreSQL can go away under a running server and come back.
TEST(PostgresStorage, FailsWhileUnreachableAndReconnectsByItself) {
    std::string why;
    std::string socket = postgresSocket(why);
    ASSERT_FALSE(socket.empty()) << why;
    PostgresDatabase database(socket);
    ASSERT_TRUE(database.ok()) << database.error();
    std::vector<std::string> lines;
    // The logger writes into lines by reference, so lines is declared first and outlives the
    // store.
    PostgresStorage store(database.address(), [&lines](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(store.addReview(3, "before"));

    // An empty string means success; otherwise the text it returns appears in the failure message.
    ASSERT_EQ(database.dropConnections(), "");
    // Lines logged up to here are left out of the count below.
    const std::size_t before = lines.size();
    // The first call to meet the broken connection fails and is not repeated behind the caller's
    // back. The next one reconnects, so the two reviews stored are "before" and "after".
    EXPECT_FALSE(store.addReview(3, "lost with its connection"));  // answered 503, so never acknowledged
    EXPECT_TRUE(store.addReview(3, "after"));
    ASSERT_TRUE(store.reviews());
    EXPECT_EQ(store.reviews()->size(), 2u);
    ASSERT_EQ(lines.size(), before + 2) << "one line for the failure, one for the recovery";
    EXPECT_NE(lines[before].find("unavailable"), std::string::npos) << lines[before];
    EXPECT_NE(lines[before + 1].find("available again"), std::string::npos) << lines[before + 1];
}

TEST(PostgresStorage, NothingListeningFailsEveryCallAndLogsOnceWithoutThePassword) {
    TempFolder empty;  // a socket folder with no server in it
    std::vector<std::string> lines;
    // A folder given as the host makes libpq look for a Unix socket in it, so nothing on the
    // network is contacted. The password is in the address so that a leak of it into the log can
    // be detected.
    PostgresStorage store("postgresql://player:secret@/quibrant?host=" + empty.path(),
                          [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(store.open());
    EXPECT_FALSE(store.addReview(5, "nowhere"));
    EXPECT_FALSE(store.recordAdEvent("unit", "banner", false));
    EXPECT_FALSE(store.reviews());
    EXPECT_FALSE(store.submit({"classic", 1, "device-aaaa", "2026-12-24", 1, 2, 1, "[]"}));
    EXPECT_FALSE(store.standings("classic", ""));
    EXPECT_FALSE(store.dailySeed("2026-12-24"));
    // Seven calls failed, open() included, and only the first was logged, since the state did not
    // change after it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("unavailable"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("secret"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace qb::server::test
