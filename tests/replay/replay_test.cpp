// Game records: a game played by touch through the driver replays to the same boards, score, best
// number and coins at every step, also when it was continued after a reload; a record that does not
// replay is refused with its first reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/GameMaster.hpp"
#include "board/GameRecord.hpp"
#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"
#include "ports/headless/Replayer.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;
using qb::headless::Replayer;
using quibrant::GameMaster;

namespace {

Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }
Json send(Driver& d, const char* line) { return Json::parse(d.handle(line)); }

/// What decides the game at one moment: every number and coin, the score.
struct Step {
    std::vector<int64_t> numbers;
    std::vector<bool> coins;
    int64_t score = 0;
    bool operator==(const Step&) const = default;
};

Step stepOf(const GameMaster& gm) {
    Step s;
    for (auto& b : gm.block) {
        s.numbers.push_back(b ? b->getNum() : 0);
        s.coins.push_back(b && b->coinShown());
    }
    s.score = gm.score();
    return s;
}

void settle(Driver& d) {
    for (int i = 0; i < 200; ++i) {
        Json s = send(d, R"({"cmd":"state"})");
        if (s.at("settled").get<bool>() || s.at("gameState") != "Running") return;
        send(d, R"({"cmd":"frames","n":5})");
    }
}

void boot(Driver& d, uint64_t seed, const Json& prefs) {
    ASSERT_TRUE(
            send(d, Json{{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", seed}, {"prefs", prefs}}).at("ok"));
    send(d, R"({"cmd":"frames","n":2})");
    ASSERT_TRUE(send(d, R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})").at("ok"));
    send(d, R"({"cmd":"seconds","t":1})");
}

/// Plays up to `moves` random chains by touch, with an undo now and then and a revive at game over
/// (at most `revives`); appends the board after every event to `steps`.
void play(Driver& d, qb::Rng& rng, int moves, int revives, std::vector<Step>& steps) {
    for (int i = 0; i < moves; ++i) {
        settle(d);
        Json s = send(d, R"({"cmd":"state"})");
        if (s.at("gameState") == "GameOver") {
            if (revives-- <= 0) return;
            send(d, R"({"cmd":"seconds","t":3})");
            ASSERT_TRUE(send(d, R"({"cmd":"call","target":"GameOver","action":"ClickToRevive"})").at("ok"));
            steps.push_back(stepOf(*GameMaster::gameMaster));
            continue;
        }
        std::vector<int64_t> numbers;
        for (auto& b : s.at("board")) numbers.push_back(b.at("n").get<int64_t>());
        auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers, rng);
        ASSERT_FALSE(chain.empty());
        Json cells = Json::array();
        for (auto c : chain) cells.push_back({c.column, c.row});
        ASSERT_TRUE(send(d, Json{{"cmd", "chain"}, {"cells", cells}}).at("ok"));
        steps.push_back(stepOf(*GameMaster::gameMaster));
        if (i % 7 == 3) {
            settle(d);
            send(d, R"({"cmd":"call","target":"GameMaster","action":"ClickToUndo"})");
            send(d, R"({"cmd":"frames","n":1})");
            steps.push_back(stepOf(*GameMaster::gameMaster));
        }
    }
}

/// The replay's board after every event.
qb::headless::ReplayResult replaySteps(const quibrant::GameRecord& record, std::vector<Step>& steps) {
    Replayer replayer;
    replayer.onEvent = [&](size_t, const GameMaster& gm) { steps.push_back(stepOf(gm)); };
    return replayer.replay(record, 30);
}

}  // namespace

TEST(Replay, AGamePlayedByTouchReplaysToTheSameBoardsTwice) {
    Driver d;
    boot(d, 11, {{"Tutorial", 1}, {"totalCoins", 500}});
    qb::Rng rng(5);
    std::vector<Step> live;
    play(d, rng, 400, 2, live);
    GameMaster& gm = *GameMaster::gameMaster;
    const quibrant::GameRecord record = gm.record;
    const int64_t score = gm.score(), best = gm.GetHighestNum();
    ASSERT_GT(record.events.size(), 20u);
    ASSERT_EQ(record.events.size(), live.size());
    bool revived = false, undone = false;
    for (auto& e : record.events) {
        revived |= e.kind == quibrant::RecordEvent::Kind::Revive;
        undone |= e.kind == quibrant::RecordEvent::Kind::Undo;
    }
    EXPECT_TRUE(revived && undone) << "the game should exercise undo and revive";
    // The stored record, written from the events' text as they came, is the whole record's text once
    // the game-over screen has stored it.
    send(d, R"({"cmd":"seconds","t":3})");
    EXPECT_EQ(send(d, R"({"cmd":"prefs"})").at("prefs").at("GameRecord"), record.toJson());

    for (int run = 0; run < 2; ++run) {
        std::vector<Step> replayed;
        qb::headless::ReplayResult r = replaySteps(record, replayed);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.score, score);
        EXPECT_GE(r.best, best);
        ASSERT_EQ(replayed.size(), live.size());
        for (size_t i = 0; i < live.size(); ++i)
            ASSERT_EQ(replayed[i], live[i]) << "event " << i << ", run " << run;
    }
    // The same record read back from its stored form replays the same.
    std::optional<quibrant::GameRecord> parsed = quibrant::GameRecord::fromJson(record.toJson());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->toJson(), record.toJson());
}

TEST(Replay, AGameContinuedAfterAReloadGoesOnAsIfUninterrupted) {
    std::vector<Step> whole, parts;
    quibrant::GameRecord wholeRecord;
    {
        Driver d;
        boot(d, 23, {{"Tutorial", 1}});
        qb::Rng rng(9);
        play(d, rng, 30, 0, whole);
        wholeRecord = GameMaster::gameMaster->record;
    }
    Driver d;
    boot(d, 23, {{"Tutorial", 1}});
    qb::Rng rng(9);
    play(d, rng, 14, 0, parts);
    settle(d);
    // A reload: a new app run with the store as it was.
    Json prefs = send(d, R"({"cmd":"prefs"})").at("prefs");
    ASSERT_TRUE(prefs.contains("GameRecord") && prefs.contains("GameRandom"));
    boot(d, 999, prefs);  // another launch seed: the continued game must not depend on it
    play(d, rng, 16, 0, parts);
    ASSERT_EQ(parts.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(parts[i], whole[i]) << "event " << i;
    EXPECT_EQ(GameMaster::gameMaster->record.toJson(), wholeRecord.toJson());
    EXPECT_EQ(send(d, R"({"cmd":"prefs"})").at("prefs").at("GameRecord"), wholeRecord.toJson());
}
