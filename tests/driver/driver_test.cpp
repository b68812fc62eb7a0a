// The automation protocol of quibrant-sim, in process and as a real subprocess.
#include "ports/headless/Driver.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

// Sends commands as JSON lines to a headless game and checks the JSON answers, first in process
// through Driver::handle and then, where QB_SIM_PATH is defined, through the real executable. A
// game must be booted, given two frames and started through the home screen before chains can be
// drawn; startGame does this and play builds on it. Game time passes through the frames and
// seconds commands, so a test sends one of them between an action and the snapshot that shows its
// outcome. Reading a snapshot also empties its sounds list, so a second state command is not a
// harmless repeat.
Json send(Driver& d, const std::string& line) { return Json::parse(d.handle(line)); }
// A string literal converts equally well to std::string and to Json, so without this overload such
// a call would be ambiguous.
Json send(Driver& d, const char* line) { return send(d, std::string(line)); }
Json send(Driver& d, const Json& cmd) { return send(d, cmd.dump()); }

// Keeps the order of the snapshot's board, which is the order randomChain is given. A board entry
// without a number makes `at` or `get` throw and fails the test.
std::vector<int64_t> numbers(const Json& state) {
    std::vector<int64_t> out;
    for (auto& b : state.at("board")) out.push_back(b.at("n").get<int64_t>());
    return out;
}

/// Boots on the start screen and starts a new game, ready for chains.
void startGame(Driver& d, uint64_t seed) {
    // A failed ASSERT leaves this helper but not the test that called it, so the caller would go
    // on with a game that was not started.
    ASSERT_TRUE(send(d, Json{{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", seed}}).at("ok").get<bool>());
    send(d, R"({"cmd":"frames","n":2})");
    ASSERT_TRUE(
            send(d, R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})").at("ok").get<bool>());
    send(d, R"({"cmd":"seconds","t":1.5})");
}

/// Plays `moves` random legal chains (waiting for each merge to settle) and returns the final state.
Json play(Driver& d, uint64_t seed, int moves) {
    startGame(d, seed);
    // The chain choices depend on the seed as well as the game does: seed 42 gives 42 * 31 + 7 =
    // 1309 here. The same seed and number of moves therefore ask for the same chains as long as
    // the boards agree.
    qb::Rng rng(seed * 31 + 7);
    Json s = send(d, R"({"cmd":"state"})");
    // The game may end before all moves are made, so the returned state can be of a finished game.
    for (int i = 0; i < moves && s.at("gameState") == "Running"; ++i) {
        auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers(s), rng);
        if (chain.empty()) break;
        Json cells = Json::array();
        // The column comes first in a cell pair, then the row.
        for (auto c : chain) cells.push_back({c.column, c.row});
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_TRUE(send(d, Json{{"cmd", "chain"}, {"cells", cells}}).at("ok").get<bool>());
        // The next chain is picked from the snapshot's numbers, so the merge has to land before
        // that snapshot is taken.
        send(d, R"({"cmd":"seconds","t":0.8})");
        s = send(d, R"({"cmd":"state"})");
    }
    return s;
}

TEST(Driver, BadLinesAnswerWithAnErrorAndTheDriverGoesOn) {
    Driver d;
    // Without a boot there is no game to advance, and the answer must say so by this exact text.
    EXPECT_EQ(send(d, R"({"cmd":"frames","n":1})").at("error"), "boot first");
    ASSERT_TRUE(send(d, R"({"cmd":"boot","scene":"NewGame","seed":3})").at("ok").get<bool>());
    // The lines go from broken syntax through unknown commands and missing or mistyped values to
    // values out of range. The last one is 2^32, which does not fit the 32 bits of a stored
    // number; 1.5 is refused because it is no integer.
    const char* bad[] = {
            "not json",
            "[1,2]",
            R"({"nocmd":1})",
            R"({"cmd":"fly"})",
            R"({"cmd":"frames","n":-1})",
            R"({"cmd":"frames","n":"3"})",
            R"({"cmd":"seconds"})",
            R"({"cmd":"pointer","phase":"sideways","cell":[0,0]})",
            R"({"cmd":"pointer","phase":"down","cell":[9,0]})",
            R"({"cmd":"pointer","phase":"down","world":[1]})",
            R"({"cmd":"chain","cells":[]})",
            R"({"cmd":"key","key":"F13"})",
            R"({"cmd":"call","target":"GameMaster","action":"ClickToFly"})",
            R"({"cmd":"boot","scene":"Nowhere"})",
            R"({"cmd":"boot","prefs":{"k":1.5}})",
            R"({"cmd":"boot","prefs":{"k":4294967296}})",
    };
    for (const char* line : bad) {
        Json a = send(d, line);
        EXPECT_FALSE(a.at("ok").get<bool>()) << line;
        EXPECT_FALSE(a.at("error").get<std::string>().empty()) << line;
    }
    // The last three bad lines are boots, so this also checks that a refused boot leaves a driver
    // that still takes commands.
    EXPECT_TRUE(send(d, R"({"cmd":"frames","n":1})").at("ok").get<bool>());
}

TEST(Driver, BootHoldsExactlyTheGivenPrefsAndNumbersStayExact) {
    Driver d;
    // A best score of 2^50 + 5 in two halves.
    Json boot = {{"cmd", "boot"},
                 {"scene", "NewGame"},
                 {"prefs", {{"BestScore_lowBits", 5}, {"BestScore_highBits", 1 << 18}, {"Note", "x"}}}};
    ASSERT_TRUE(send(d, boot).at("ok").get<bool>());
    // The store is read before a frame has run, while it should hold what boot was given and
    // nothing else. The comparison below would fail on an extra key, but the order of keys does
    // not matter to it.
    Json p = send(d, R"({"cmd":"prefs"})").at("prefs");
    EXPECT_EQ(p, (Json{{"BestScore_highBits", 262144}, {"BestScore_lowBits", 5}, {"Note", "x"}}));
    send(d, R"({"cmd":"frames","n":2})");
    Json s = send(d, R"({"cmd":"state"})");
    // The high half counts in units of 2^32: 2^18 * 2^32 = 2^50, and the low half adds 5.
    EXPECT_EQ(s.at("best").get<int64_t>(), (int64_t(1) << 50) + 5);
    // get<int64_t> would also convert a floating-point value without complaint, so the type needs
    // its own check.
    EXPECT_TRUE(s.at("best").is_number_integer());
}

// Stored numbers the game never writes read as their nearest sensible value, in the snapshot and on
// the labels alike, and stay in the store until the game has something new to write.
TEST(Driver, StoredNumbersOutOfRangeReadAsZeroUntilANewBestReplacesThem) {
    // The largest best score that is accepted: exactly 2^62 is kept, while 2^62 + 1 reads as 0.
    constexpr int64_t kCap = int64_t(1) << 62;
    struct Case {
        const char* name;
        Json prefs;
        int64_t best;
        const char* bestText;  // after "0 / " on the score label
        int undoLeft;
    };
    // A best score is high * 2^32 + low. For the first case that is -4294967296 + 5092, below 0,
    // so it reads as 0; a high half of 1 gives 4294967296 + 5092 = 4294972388, which the label
    // cuts to 4B. Cases without MAX_UNDO_COUNT expect 5 undos, and negative counts read as 0.
    const Case cases[] = {
            {"high half -1: below 0", {{"BestScore_highBits", -1}, {"BestScore_lowBits", 5092}}, 0, "0", 5},
            {"high half 2^31 - 1: above 2^62",
             {{"BestScore_highBits", INT32_MAX}, {"BestScore_lowBits", -1}},
             0,
             "0",
             5},
            {"2^62 + 1", {{"BestScore_highBits", 1 << 30}, {"BestScore_lowBits", 1}}, 0, "0", 5},
            {"2^62 exactly",
             {{"BestScore_highBits", 1 << 30}, {"BestScore_lowBits", 0}},
             kCap,
             "4611686T",
             5},
            {"2^32 + 5092", {{"BestScore_highBits", 1}, {"BestScore_lowBits", 5092}}, 4294972388, "4B", 5},
            {"undos -5", {{"MAX_UNDO_COUNT", -5}}, 0, "0", 0},
            {"undos INT32_MIN", {{"MAX_UNDO_COUNT", INT32_MIN}}, 0, "0", 0},
            {"undos 0", {{"MAX_UNDO_COUNT", 0}}, 0, "0", 0},
            {"undos 3", {{"MAX_UNDO_COUNT", 3}}, 0, "0", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new driver for each case, so no store or score carries over from the one before.
        Driver d;
        ASSERT_TRUE(send(d, Json{{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", 3}, {"prefs", c.prefs}})
                            .at("ok")
                            .get<bool>());
        send(d, R"({"cmd":"frames","n":2})");
        send(d, R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})");
        send(d, R"({"cmd":"seconds","t":1.5})");
        Json s = send(d, R"({"cmd":"state"})");
        EXPECT_EQ(s.at("best").get<int64_t>(), c.best);
        EXPECT_EQ(s.at("scoreText"), std::string("0 / ") + c.bestText);
        EXPECT_EQ(s.at("undoLeft").get<int>(), c.undoLeft);
        const Json stored = send(d, R"({"cmd":"prefs"})").at("prefs");
        // Compares just the keys this case stored, since the game may add others of its own when
        // it starts.
        for (auto& [key, value] : c.prefs.items())
            EXPECT_EQ(stored.at(key), value) << key << ": not rewritten";

        qb::Rng rng(5);
        auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers(s), rng);
        ASSERT_FALSE(chain.empty());
        Json cells = Json::array();
        for (auto cell : chain) cells.push_back({cell.column, cell.row});
        send(d, Json{{"cmd", "chain"}, {"cells", cells}});
        send(d, R"({"cmd":"seconds","t":0.8})");
        s = send(d, R"({"cmd":"state"})");
        const int64_t score = s.at("score").get<int64_t>();
        // Without points the comparison below would prove nothing in the cases whose best is 0.
        ASSERT_GT(score, 0);
        // A best that read as 0 gives way to the first score, while a valid one such as 2^62 stays
        // because it is larger.
        EXPECT_EQ(s.at("best").get<int64_t>(), std::max(c.best, score)) << "a new best replaces it";
    }
}

TEST(Driver, StateHasExactlyTheDocumentedKeysInOrder) {
    Driver d;
    startGame(d, 5);
    Json s = Json::parse(d.handle(R"({"cmd":"state"})"));
    std::vector<std::string> keys;
    // Json sorts its keys by name, so the order in which the driver wrote them survives only in an
    // ordered_json.
    nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(d.handle(R"({"cmd":"state"})"));
    for (auto& [k, v] : ordered.items()) keys.push_back(k);
    std::vector<std::string> expected = {
            "scene",   "gameState",      "shouldMove",    "score",     "best",        "scoreText", "columns",
            "rows",    "board",          "chain",         "wallet",    "undoLeft",    "active",    "toast",
            "badges",  "congratulation", "encouragement", "settled",   "cursor",      "ads",       "requests",
            "opened",  "gameOver",       "coinBurst",     "splash",    "theme",       "settings",  "music",
            "shared",  "tutorial",       "consent",       "timeScale", "leaderboard", "log",       "sounds",
            "haptics", "tweens"};
    EXPECT_EQ(keys, expected);
    // One board entry for each cell, with none left out.
    EXPECT_EQ(s.at("board").size(),
              static_cast<size_t>(s.at("columns").get<int>() * s.at("rows").get<int>()));
    EXPECT_EQ(s.at("gameState"), "Running");
}

// The browser tests wait on `tweens` instead of the clock: it counts a pop-up's growing in and its
// closing, and comes back to 0 once they are over.
TEST(Driver, TweensCountAPopUpOpeningAndClosingUntilTheyEnd) {
    Driver d;
    startGame(d, 5);
    // Gives the animations of the game's start time to end, so that the count below begins from 0.
    send(d, R"({"cmd":"seconds","t":3})");
    EXPECT_EQ(send(d, R"({"cmd":"state"})").at("tweens"), 0) << "a settled board";
    send(d, R"({"cmd":"call","target":"GameMaster","action":"ClickToPause"})");
    // A single frame is enough for the pop-up to begin and too short for it to finish, so the
    // count is read in the middle of the animation.
    send(d, R"({"cmd":"frames","n":1})");
    Json opening = send(d, R"({"cmd":"state"})");
    EXPECT_GT(opening.at("tweens").get<int>(), 0) << "the pause pop-up grows in";
    send(d, R"({"cmd":"seconds","t":3})");
    Json open = send(d, R"({"cmd":"state"})");
    EXPECT_EQ(open.at("tweens"), 0);
    // The tween count alone would also be 0 if no pop-up had come, so the screen itself is looked
    // up by name.
    EXPECT_NE(std::find(open.at("active").begin(), open.at("active").end(), "PauseScreen"),
              open.at("active").end());
    send(d, R"({"cmd":"call","target":"GameMaster","action":"ClickToClosePause"})");
    send(d, R"({"cmd":"frames","n":1})");
    EXPECT_GT(send(d, R"({"cmd":"state"})").at("tweens").get<int>(), 0) << "the pop-up closes";
    send(d, R"({"cmd":"seconds","t":3})");
    EXPECT_EQ(send(d, R"({"cmd":"state"})").at("tweens"), 0);
}

TEST(Driver, AChainMergesAndReportsItsSoundsAndPulses) {
    Driver d;
    startGame(d, 11);
    Json s = send(d, R"({"cmd":"state"})");
    qb::Rng rng(1);
    // With 2 as the last argument the chain is expected to have two blocks, which fixes the counts
    // checked below.
    auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers(s), rng, 2);
    ASSERT_EQ(chain.size(), 2u);
    Json cells = Json::array();
    for (auto c : chain) cells.push_back({c.column, c.row});
    send(d, Json{{"cmd", "chain"}, {"cells", cells}});
    send(d, R"({"cmd":"seconds","t":1})");
    Json after = send(d, R"({"cmd":"state"})");
    EXPECT_GT(after.at("score").get<int64_t>(), 0);
    int selects = 0;
    // The comparison adds 1 for a match and 0 otherwise, so other clips, such as those of the
    // merge, do not disturb the count.
    for (auto& snd : after.at("sounds")) selects += snd.at("clip") == "selectClip";
    EXPECT_EQ(selects, 2);
    // One light pulse for each of the two blocks. The outer parentheses keep the macro from
    // splitting its arguments at the comma.
    EXPECT_EQ(after.at("haptics"), (Json{"light", "light"}));
    EXPECT_TRUE(send(d, R"({"cmd":"state"})").at("sounds").empty())
            << "lists count from the previous snapshot";
}

TEST(Driver, ASeededReplayAlwaysEndsOnTheSameBoard) {
    Driver a, b;
    // The first game is played to its end before the second begins, so their commands are not
    // interleaved.
    Json first = play(a, 42, 25);
    Json second = play(b, 42, 25);
    EXPECT_EQ(numbers(first), numbers(second));
    EXPECT_EQ(first.at("score"), second.at("score"));
    // Two games in which nothing was merged would be equal as well, so a score is required.
    EXPECT_GT(first.at("score").get<int64_t>(), 0);
    Driver c;
    EXPECT_NE(numbers(play(c, 43, 25)), numbers(first)) << "another seed plays another game";
}

#ifdef QB_SIM_PATH
TEST(Driver, TheExecutableSpeaksOneLinePerCommand) {
    // The process id keeps test runs at the same time from writing the same file.
    std::string input = testing::TempDir() + "sim_input." + std::to_string(getpid()) + ".txt";
    {
        // The stream lives in its own block so that it is flushed and closed before the executable
        // reads the file.
        std::ofstream f(input);
        f << R"({"cmd":"boot","scene":"NewGame","seed":7})"
          << "\n\n"
          << "garbage\n"
          << R"({"cmd":"frames","n":3})"
          << "\n"
          << R"({"cmd":"state"})"
          << "\n"
          << R"({"cmd":"quit"})"
          << "\n"
          << R"({"cmd":"frames","n":1})"
          << "\n";
    }
    std::string command = std::string(QB_SIM_PATH) + " < " + input;
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> lines;
    // One read may end in the middle of an answer, so the whole output is gathered first and split
    // into lines afterwards.
    char buf[1 << 16];
    std::string current;
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) current.append(buf, n);
    // A status of 0 means a normal exit with code 0, even though one of the lines was garbage.
    EXPECT_EQ(pclose(p), 0);
    size_t start = 0;
    for (size_t i = 0; i < current.size(); ++i)
        if (current[i] == '\n') {
            // A line counts once its newline is found, so an answer without one would be missing
            // from the total.
            lines.push_back(current.substr(start, i - start));
            start = i + 1;
        }
    // Seven lines go in and five answers come out, for boot, garbage, frames, state and quit. The
    // empty line gets no answer, nor does the command after quit. So lines[3] is the snapshot and
    // lines[4] answers quit.
    ASSERT_EQ(lines.size(), 5u) << current;
    EXPECT_TRUE(Json::parse(lines[0]).at("ok").get<bool>());
    EXPECT_FALSE(Json::parse(lines[1]).at("ok").get<bool>());
    EXPECT_EQ(Json::parse(lines[3]).at("scene"), "NewGame");
    EXPECT_TRUE(Json::parse(lines[4]).at("ok").get<bool>());
}
#endif

}  // namespace

TEST(Driver, PointerCancelAbandonsTheChainWithoutAMerge) {
    Driver d;
    startGame(d, 11);
    Json s = send(d, R"({"cmd":"state"})");
    qb::Rng rng(5);
    auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers(s), rng);
    ASSERT_GE(chain.size(), 2u);
    for (size_t i = 0; i < chain.size(); ++i) {
        Json cell = {chain[i].column, chain[i].row};
        // The first cell puts the pointer down and the rest drag it. The frame after each step
        // lets the game take that position before the next one arrives.
        send(d, Json{{"cmd", "pointer"}, {"phase", i == 0 ? "down" : "move"}, {"cell", cell}});
        send(d, R"({"cmd":"frames","n":1})");
    }
    // Shows that the chain was really drawn; otherwise an untouched board at the end would say
    // nothing about cancel.
    ASSERT_EQ(send(d, R"({"cmd":"state"})").at("chain").size(), chain.size());

    EXPECT_TRUE(send(d, R"({"cmd":"pointer","phase":"cancel"})").at("ok").get<bool>());
    // Long enough for a merge to land and score, had the cancel started one.
    send(d, R"({"cmd":"seconds","t":1})");
    Json after = send(d, R"({"cmd":"state"})");
    EXPECT_TRUE(after.at("chain").empty());
    EXPECT_EQ(after.at("score"), 0);
    EXPECT_EQ(numbers(after), numbers(s));
}
