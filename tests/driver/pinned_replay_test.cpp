// The whole game pinned down: a fixed seed and a fixed list of chains must end on exactly the board,
// score, best, coins and undo count stored in pinned_replay.json. Comparing two runs with each other
// cannot see a change of the rules (the refill odds, the coin chance, the merge value); this can.
//
// A deliberate change of the rules changes the expected ending: run this test once with
// QB_REPIN=1 in the environment, which rewrites the file from the moves it holds (or, when the file
// has none, from freshly drawn legal chains), and commit the file with the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

const std::string kPinFile = std::string(QB_TESTS_DIR) + "/driver/pinned_replay.json";
constexpr uint64_t kSeed = 42;
constexpr int kMoves = 40;

Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

std::vector<int64_t> numbers(const Json& state) {
    std::vector<int64_t> out;
    for (auto& b : state.at("board")) out.push_back(b.at("n").get<int64_t>());
    return out;
}

Json startGame(Driver& d) {
    EXPECT_TRUE(
            send(d, {{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", kSeed}, {"prefs", {{"Tutorial", 1}}}})
                    .at("ok")
                    .get<bool>());
    send(d, {{"cmd", "frames"}, {"n", 2}});
    EXPECT_TRUE(send(d, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToPlay"}})
                        .at("ok")
                        .get<bool>());
    send(d, {{"cmd", "seconds"}, {"t", 1.5}});
    return send(d, {{"cmd", "state"}});
}

/// What the pin compares: the ending of the game and how it got there.
Json ending(const Json& s, Driver& d) {
    Json coins = Json::array();
    for (auto& b : s.at("board")) coins.push_back(b.at("coin"));
    return {{"board", numbers(s)},
            {"coins", coins},
            {"score", s.at("score")},
            {"best", s.at("best")},
            {"wallet", s.at("wallet")},
            {"undoLeft", s.at("undoLeft")},
            {"gameState", s.at("gameState")},
            {"savedGame", send(d, {{"cmd", "prefs"}}).at("prefs").value("GameData", "")}};
}

/// Plays `moves` (cells per chain), or draws kMoves legal chains when it is empty and records them.
Json replay(Json& moves) {
    Driver d;
    Json s = startGame(d);
    const bool draw = moves.empty();
    qb::Rng rng(kSeed * 31 + 7);
    for (size_t i = 0; draw ? static_cast<int>(i) < kMoves : i < moves.size(); ++i) {
        if (draw) {
            auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers(s), rng);
            if (chain.empty()) break;
            Json cells = Json::array();
            for (auto c : chain) cells.push_back({c.column, c.row});
            moves.push_back(cells);
        }
        Json answer = send(d, {{"cmd", "chain"}, {"cells", moves[i]}});
        EXPECT_TRUE(answer.at("ok").get<bool>()) << "move " << i << ": " << answer.dump();
        send(d, {{"cmd", "seconds"}, {"t", 0.8}});
        s = send(d, {{"cmd", "state"}});
    }
    return ending(s, d);
}

TEST(PinnedReplay, AFixedSeedAndMoveListEndsOnThePinnedGame) {
    Json pin;
    {
        std::ifstream f(kPinFile);
        if (f) pin = Json::parse(f);
    }
    const bool repin = std::getenv("QB_REPIN") != nullptr;
    ASSERT_TRUE(repin || pin.is_object()) << kPinFile << " is missing: run once with QB_REPIN=1";
    Json moves = repin && !pin.contains("moves") ? Json::array() : pin.at("moves");
    Json got = replay(moves);
    if (repin) {
        std::ofstream out(kPinFile);  // one move and one ending figure a line, so a diff reads well
        out << "{\n \"seed\": " << kSeed << ",\n \"moves\": [\n";
        for (size_t i = 0; i < moves.size(); ++i)
            out << "  " << moves[i].dump() << (i + 1 < moves.size() ? ",\n" : "\n");
        out << " ],\n \"ending\": {\n";
        size_t i = 0;
        for (auto& [key, value] : got.items())
            out << "  " << Json(key).dump() << ": " << value.dump() << (++i < got.size() ? ",\n" : "\n");
        out << " }\n}\n";
        GTEST_SKIP() << "rewrote " << kPinFile << "; commit it with the change of the rules";
    }
    EXPECT_EQ(pin.at("seed").get<uint64_t>(), kSeed);
    for (auto& [key, want] : pin.at("ending").items())
        EXPECT_EQ(got.at(key), want) << key << " differs from the pinned game";
    EXPECT_GT(got.at("score").get<int64_t>(), 0);
}

}  // namespace
