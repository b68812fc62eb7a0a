// The fast replay (boot with "fast":true) against real time: one record of commands sent to two
// drivers, one in each mode, must get the same answer to every command, the snapshot and the store
// included, also when a wait ends in the middle of an animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

/// One run of the record: every command sent and the answer it got. The engine is one per process,
/// so the two modes play one after the other.
struct Record {
    explicit Record(bool fast) : fast(fast) {}
    bool fast;
    Driver driver;
    std::vector<std::pair<std::string, Json>> steps;

    /// The line is kept as the real-time run sends it.
    Json send(Json cmd) {
        const std::string line = cmd.dump();
        if (cmd.at("cmd") == "boot" && fast) cmd["fast"] = true;
        Json answer = Json::parse(driver.handle(cmd.dump()));
        steps.emplace_back(line, answer);
        return answer;
    }
    /// The snapshot and the store.
    Json check() {
        send({{"cmd", "prefs"}});
        return send({{"cmd", "state"}});
    }
};

std::vector<int64_t> numbers(const Json& state) {
    std::vector<int64_t> out;
    for (auto& b : state.at("board")) out.push_back(b.at("n").get<int64_t>());
    return out;
}

/// Plays random legal chains with waits of many lengths (some ending with blocks in flight, falling or
/// popping in), undos, coin bursts, a pop-up, the app sent away and back, a game ended and restarted.
void play(Record& p) {
    p.send({{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", 11}});
    p.send({{"cmd", "frames"}, {"n", 2}});
    p.check();
    p.send({{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToPlay"}});
    p.send({{"cmd", "seconds"}, {"t", 1.5}});
    Json s = p.check();
    qb::Rng rng(5);
    const double waits[] = {0.8, 0.05, 0.3, 0.8, 0.17, 2.0, 0.45};
    int restarts = 0;
    for (int i = 0; i < 120 && restarts < 3; ++i) {
        auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers(s), rng);
        if (chain.empty() || s.at("gameState") != "Running") {
            p.send({{"cmd", "call"}, {"target", "GameMaster"}, {"action", "ClickToReStart"}});
            p.send({{"cmd", "seconds"}, {"t", 1.0}});
            s = p.check();
            ++restarts;
            continue;
        }
        Json cells = Json::array();
        for (auto c : chain) cells.push_back({c.column, c.row});
        p.send({{"cmd", "chain"}, {"cells", cells}});
        p.send({{"cmd", "seconds"}, {"t", waits[i % 7]}});
        if (i % 7 == 1) {  // in the middle of the merge
            p.check();
            p.send({{"cmd", "seconds"}, {"t", 1.0}});
        }
        if (i % 13 == 4) p.send({{"cmd", "key"}, {"key", "Z"}});  // an undo
        if (i % 17 == 6)
            p.send({{"cmd", "call"}, {"target", "CoinVFXHandler"}, {"action", "StartMoveCoin"}, {"arg", 10}});
        if (i % 19 == 9) {
            p.send({{"cmd", "call"}, {"target", "GuiHandler"}, {"action", "HomeThemeClick"}});
            p.send({{"cmd", "seconds"}, {"t", 0.7}});
            p.check();
            p.send({{"cmd", "call"}, {"target", "GuiHandler"}, {"action", "ThemeCloseClick"}});
            p.send({{"cmd", "pause"}});
            p.send({{"cmd", "resume"}});
            p.send({{"cmd", "seconds"}, {"t", 0.6}});
        }
        if (i == 60) p.send({{"cmd", "key"}, {"key", "E"}});  // the game ends: the game-over screen
        s = p.check();
    }
}

TEST(FastReplay, GivesTheSameAnswersAsRealTimeAtEveryStep) {
    Record real(false);
    play(real);
    const int64_t realTicks = real.driver.app().ticks();
    Record fast(true);
    play(fast);
    ASSERT_GT(real.steps.size(), 400u);
    ASSERT_EQ(real.steps.size(), fast.steps.size());
    for (size_t i = 0; i < real.steps.size(); ++i) {
        ASSERT_EQ(real.steps[i].first, fast.steps[i].first)
                << "step " << i << ": the record went another way";
        ASSERT_EQ(real.steps[i].second, fast.steps[i].second) << "step " << i << ": " << real.steps[i].first;
    }
    EXPECT_LT(fast.driver.app().ticks(), realTicks / 2) << "the fast mode ran about as many frames";
}

TEST(FastReplay, StateKeysPickMembersOfTheFullSnapshotInItsOrder) {
    Driver d;
    auto send = [&d](const std::string& line) { return Json::parse(d.handle(line)); };
    EXPECT_EQ(send(R"({"cmd":"boot","scene":"NewGame","fast":1})").at("error"), "\"fast\" must be a boolean");
    ASSERT_TRUE(send(R"({"cmd":"boot","scene":"NewGame","seed":4,"fast":true})").at("ok").get<bool>());
    send(R"({"cmd":"frames","n":2})");
    send(R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})");
    send(R"({"cmd":"seconds","t":1})");
    const Json full = send(R"({"cmd":"state"})");
    const Json picked = send(R"({"cmd":"state","keys":["theme","score","board","settled"]})");
    ASSERT_EQ(picked.size(), 4u);
    for (auto& [key, value] : picked.items()) EXPECT_EQ(value, full.at(key)) << key;
    EXPECT_EQ(d.handle(R"({"cmd":"state","keys":["theme","score"]})").find("\"score\""), 1u)
            << "members come in the snapshot's order, not the list's";
    for (const char* bad : {R"({"cmd":"state","keys":"board"})", R"({"cmd":"state","keys":[1]})",
                            R"({"cmd":"state","keys":["board","nope"]})"})
        EXPECT_FALSE(send(bad).at("ok").get<bool>()) << bad;
}

}  // namespace
