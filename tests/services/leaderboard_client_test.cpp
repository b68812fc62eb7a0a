// Posting finished games: the record goes out at game over with the name and a device id made once;
// offline it waits in a queue of at most 20, which goes out once the server answers again.
#include <gtest/gtest.h>

#include "board/GameMaster.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"
#include "services/LeaderboardClient.hpp"

using Json = nlohmann::json;
using quibrant::LeaderboardClient;

namespace {

// Drives a whole headless game through JSON commands and watches what the leaderboard client does
// with its record. The fixture boots to the home screen and clicks into a game, playAndEnd brings
// that game to its end, and queue reads what is left in the local store. From there the tests set
// the answer the fake server gives, let frames run so that requests can finish, and compare the
// queue, the posted body and the client's outcome and message.
Json send(qb::headless::Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

class LeaderboardClientTest : public testing::Test {
protected:
    void SetUp() override {
        // The name goes in with the boot command's prefs, and the first test expects the same
        // "Ann" back in the posted body.
        send(d, {{"cmd", "boot"}, {"scene", "NewGame"}, {"prefs", {{"Tutorial", 1}, {"PlayerName", "Ann"}}}});
        send(d, {{"cmd", "frames"}, {"n", 2}});
        send(d, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToPlay"}});
        send(d, {{"cmd", "seconds"}, {"t", 1}});
    }
    /// One merge, then the makers' E key ends the game and the game-over screen opens.
    void playAndEnd() {
        Json s = send(d, {{"cmd", "state"}});
        std::vector<int64_t> n;
        for (auto& b : s["board"]) n.push_back(b["n"]);
        const int rows = s["rows"];
        // The board is a flat list in runs of rows blocks, so x and x + 1 are neighbours only
        // inside one run. With 5 rows, 4 and 5 belong to different runs and are skipped because 4
        // % 5 is 4. If no equal pair exists, no chain is sent and the game ends without a merge.
        for (int x = 0; x + 1 < static_cast<int>(n.size()); ++x)
            if (x % rows != rows - 1 && n[x] == n[x + 1]) {
                send(d, {{"cmd", "chain"}, {"blocks", {x, x + 1}}});
                break;
            }
        send(d, {{"cmd", "seconds"}, {"t", 1}});
        send(d, {{"cmd", "key"}, {"key", "E"}});
        send(d, {{"cmd", "seconds"}, {"t", 3}});
    }
    // The "[]" default makes a key that was never written parse as an empty queue, where an empty
    // text would fail to parse.
    Json queue() { return Json::parse(d.app().store.getString(LeaderboardClient::kQueueKey, "[]")); }
    LeaderboardClient& client() { return *LeaderboardClient::instance; }

    qb::headless::Driver d;
};

TEST_F(LeaderboardClientTest, OfflineTheRecordWaitsAndGoesOutOnceOnline) {
    playAndEnd();
    // A copy taken before the revive, so its event count can serve as the baseline for the longer
    // record queued later.
    const quibrant::GameRecord record = quibrant::GameMaster::gameMaster->record;
    ASSERT_FALSE(record.events.empty());
    ASSERT_EQ(queue().size(), 1u) << "no server: the record waits";
    EXPECT_EQ(queue()[0], Json::parse(record.toJson()));
    EXPECT_EQ(client().outcome, LeaderboardClient::Outcome::Offline);
    const std::string device = d.app().store.getString(LeaderboardClient::kDeviceKey, "");
    EXPECT_EQ(device.size(), 32u);

    // A revive continues the same game: its next game over replaces the queued record.
    send(d, {{"cmd", "call"}, {"target", "GameMaster"}, {"action", "ClickToRevive"}});
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    send(d, {{"cmd", "key"}, {"key", "E"}});
    send(d, {{"cmd", "seconds"}, {"t", 3}});
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0]["events"].size(), record.events.size() + 1) << "the revive is recorded";

    // Forgets the attempts made while offline, so that the count of 1 further down covers just the
    // post made after the server answers.
    d.app().fakes.http.sent.clear();
    send(d, {{"cmd", "http"},
             {"path", "/api/scores"},
             {"status", 201},
             {"body", R"({"ok":true,"score":8,"ranked":true,"practice":false})"}});
    // The test never calls Flush itself: the answer is in place first, then a pause, a resume and
    // three frames must be enough to empty the queue.
    send(d, {{"cmd", "pause"}});
    send(d, {{"cmd", "resume"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    EXPECT_TRUE(queue().empty());
    ASSERT_EQ(d.app().fakes.http.sent.size(), 1u);
    const qb::HttpRequest& posted = d.app().fakes.http.sent[0];
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.url, "http://localhost:8080/api/scores");
    Json body = Json::parse(posted.body);
    EXPECT_EQ(body["name"], "Ann");
    EXPECT_EQ(body["deviceId"], device) << "the same id every time";
    EXPECT_EQ(body["record"]["seed"], record.seed);
    EXPECT_EQ(client().outcome, LeaderboardClient::Outcome::Ranked);
    EXPECT_EQ(client().message, "Score 8 verified and ranked.");
}

TEST_F(LeaderboardClientTest, TheQueueKeepsTheNewestTwentyAndDropsRefusedRecords) {
    quibrant::GameRecord r = quibrant::GameMaster::gameMaster->record;
    // The seed tells the records apart. Of 25 submitted, the 5 oldest must go, which leaves seed 6
    // in front and seed 25 last.
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        r.seed = seed;
        client().Submit(r);
    }
    send(d, {{"cmd", "frames"}, {"n", 3}});
    Json q = queue();
    ASSERT_EQ(q.size(), LeaderboardClient::kMaxQueue);
    EXPECT_EQ(q[0]["seed"], 6);
    EXPECT_EQ(q[19]["seed"], 25);

    send(d, {{"cmd", "http"},
             {"path", "/api/scores"},
             {"status", 422},
             {"body", R"({"error":"event 0: illegal chain"})"}});
    // One Flush has to work through all twenty waiting records, and a refusal must not stop it at
    // the first. Sixty frames leave three for each record.
    client().Flush();
    send(d, {{"cmd", "frames"}, {"n", 60}});
    EXPECT_TRUE(queue().empty()) << "a refused record never goes again";
    EXPECT_EQ(client().outcome, LeaderboardClient::Outcome::Refused);
    EXPECT_EQ(client().message, "Score refused: event 0: illegal chain");
}

}  // namespace
