// What the driver refuses from its input, and the "settled" key that tells a client when a chain
// drawn at the cells' positions will land on the blocks drawn there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

// Feeds the driver oversized, deeply nested and out-of-range input and checks that each refusal
// names its reason and leaves the running game alone. Most tests talk to a driver inside the test
// process through send() and compare `state` snapshots taken before and after. The test of the
// endless line runs the real executable instead, because it measures the memory of a separate
// process. The last test follows the `settled` key from the start screen through a merge to a
// pause.
Json send(Driver& d, const std::string& line) { return Json::parse(d.handle(line)); }
// A string literal converts equally well to std::string and to Json, so without this overload such
// a call would be ambiguous.
Json send(Driver& d, const char* line) { return send(d, std::string(line)); }
Json send(Driver& d, const Json& cmd) { return send(d, cmd.dump()); }
Json state(Driver& d) { return send(d, std::string(R"({"cmd":"state"})")); }

void startGame(Driver& d, uint64_t seed) {
    ASSERT_TRUE(send(d, Json{{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", seed}}).at("ok").get<bool>());
    send(d, R"({"cmd":"frames","n":2})");
    ASSERT_TRUE(
            send(d, R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})").at("ok").get<bool>());
}

// The outer object is one level and the arrays are the other depth - 1, so nested(64) is exactly
// 64 levels deep. The command is valid apart from its depth, since the additional key "x" is
// accepted.
std::string nested(int depth) {
    return R"({"cmd":"frames","n":1,"x":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

TEST(DriverLimits, OutOfRangeNumbersAndOversizedLinesAreRefusedAndTheGameGoesOn) {
    Driver d;
    startGame(d, 3);
    send(d, R"({"cmd":"seconds","t":1.5})");
    const Json before = state(d);
    struct Case {
        std::string line;
        const char* error;  // part of the answer's error
    };
    // 4294967297 is 2^32 + 1 and would become column 1, a real cell, if cut to 32 bits. At 60
    // frames a second 16667 seconds are 1,000,020 frames, just above the cap. The 10 MiB of
    // brackets stay within the line limit and so must fail on depth, while the spaces exceed that
    // limit by one byte.
    const Case cases[] = {
            // 2^64 - 1 read as a signed number would be -1, 2^32 as a 32-bit one 0: a valid pref and cell.
            {R"({"cmd":"boot","prefs":{"totalCoins":18446744073709551615}})", "32-bit integer"},
            {R"({"cmd":"boot","prefs":{"totalCoins":9223372036854775808}})", "32-bit integer"},
            {R"({"cmd":"boot","prefs":{"totalCoins":-2147483649}})", "32-bit integer"},
            {R"({"cmd":"boot","seed":18446744073709551615})", "out of range"},
            {R"({"cmd":"boot","seed":18446744073709551616})", "must be an integer"},  // beyond 64 bits
            {R"({"cmd":"frames","n":18446744073709551615})", "out of range"},
            {R"({"cmd":"frames","n":1000001})", "out of range"},
            {R"({"cmd":"pointer","phase":"down","cell":[4294967296,0]})", "no block"},
            {R"({"cmd":"pointer","phase":"down","cell":[0,18446744073709551615]})", "no block"},
            {R"({"cmd":"chain","cells":[[0,0],[4294967297,0]]})", "no block"},
            {R"({"cmd":"pointer","phase":"down","world":[1e300,0]})", "out of range"},
            {R"({"cmd":"seconds","t":16667})", "more than 1000000 frames"},
            {R"({"cmd":"boot","scene":"Nowhere"})", "unknown scene: Nowhere"},
            {nested(65), "nested deeper than 64 levels"},
            {std::string(10 << 20, '['), "nested deeper than 64 levels"},
            {std::string((16 << 20) + 1, ' '), "at most 16 MiB"},
    };
    for (const Case& c : cases) {
        // Shortened, because some of these lines are many megabytes long and would flood a failure
        // message.
        SCOPED_TRACE(c.line.substr(0, 80));
        const Json a = send(d, c.line);
        EXPECT_FALSE(a.at("ok").get<bool>());
        EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << a.value("error", "");
    }
    // The positive counterpart at the exact limit. It moves the game on by one frame, which a
    // board at rest survives unchanged.
    EXPECT_TRUE(send(d, nested(64)).at("ok").get<bool>()) << "64 levels are fine";
    const Json after = state(d);
    EXPECT_EQ(after.at("board"), before.at("board")) << "no refused command touched the game";
    EXPECT_EQ(after.at("gameState"), "Running");
    EXPECT_EQ(after.at("wallet"), before.at("wallet"));
}

TEST(DriverLimits, SecondsWithATinyFrameTimeIsCappedLikeFrames) {
    Driver d;
    ASSERT_TRUE(send(d, R"({"cmd":"boot","scene":"NewGame","dt":0.0001})").at("ok").get<bool>());
    // The cap counts frames, not seconds: at 0.0001 s a frame, 100.01 s are 1,000,100 frames and
    // refused, while 0.01 s are just 100.
    EXPECT_FALSE(send(d, R"({"cmd":"seconds","t":100000})").at("ok").get<bool>()) << "10^9 frames";
    EXPECT_FALSE(send(d, R"({"cmd":"seconds","t":100.01})").at("ok").get<bool>());
    EXPECT_TRUE(send(d, R"({"cmd":"seconds","t":0.01})").at("ok").get<bool>());
}

TEST(DriverLimits, AnEndlessLineCostsTheExecutableNoMoreThanItsCap) {
    // The process id in the name keeps test runs that go on at the same time from writing to the
    // same file.
    const std::string input = testing::TempDir() + "sim_long_line." + std::to_string(getpid()) + ".txt";
    {
        // The block closes the stream, so the whole input is on disk before the executable reads
        // it. Its middle line is 40 MiB, well over the 16 MiB a line may have.
        std::ofstream f(input);
        f << R"({"cmd":"boot","scene":"NewGame","seed":7})"
          << "\n"
          << std::string(40 << 20, '[') << "\n"
          << R"({"cmd":"frames","n":3})"
          << "\n";
    }
    FILE* p = popen((std::string(QB_SIM_PATH) + " < " + input).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // The input ends without a `quit`, and that still counts as a normal exit.
    EXPECT_EQ(pclose(p), 0);
    std::remove(input.c_str());
    // Three lines give exactly three answers: the rest of the long line is skipped and not taken
    // for further commands, and the command after it still runs.
    EXPECT_EQ(out,
              "{\"ok\":true,\"scene\":\"NewGame\"}\n"
              "{\"ok\":false,\"error\":\"a line is at most 16 MiB\"}\n"
              "{\"ok\":true}\n");
    // Covers only children that have been waited for, so it must come after pclose(). On Linux
    // ru_maxrss is in KiB, which makes the bound below 400 MiB.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // Read whole and parsed, the line alone would take gigabytes.
    EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "peak KiB of the driver";
}

TEST(DriverLimits, BootWithAnUnknownSceneLeavesTheRunningGameAsItWas) {
    Driver d;
    startGame(d, 9);
    send(d, R"({"cmd":"seconds","t":1.5})");
    const Json before = state(d);
    // The seed and the prefs are valid, so if they were applied before the scene name is checked,
    // the wallet would change to 99.
    const Json a = send(d, R"({"cmd":"boot","scene":"Nowhere","seed":2,"prefs":{"totalCoins":99}})");
    EXPECT_EQ(a.at("error"), "unknown scene: Nowhere");
    const Json after = state(d);
    for (const char* key : {"scene", "gameState", "score", "board", "wallet", "active"})
        EXPECT_EQ(after.at(key), before.at(key)) << key;
    EXPECT_TRUE(send(d, R"({"cmd":"frames","n":1})").at("ok").get<bool>());
}

TEST(DriverLimits, SettledOnlyWhileTheBoardRunsOpenAndStill) {
    Driver d;
    ASSERT_TRUE(send(d, R"({"cmd":"boot","scene":"NewGame","seed":4})").at("ok").get<bool>());
    send(d, R"({"cmd":"frames","n":2})");
    EXPECT_FALSE(state(d).at("settled").get<bool>()) << "the start screen: no game runs";
    send(d, R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})");
    send(d, R"({"cmd":"frames","n":1})");
    EXPECT_FALSE(state(d).at("settled").get<bool>()) << "the board's blocks are still growing in";
    send(d, R"({"cmd":"seconds","t":1.5})");
    Json s = state(d);
    ASSERT_TRUE(s.at("settled").get<bool>());

    // A merge: the flight, then the falls that go on after input has opened again.
    std::vector<int64_t> numbers;
    for (auto& b : s.at("board")) numbers.push_back(b.at("n").get<int64_t>());
    qb::Rng rng(5);
    // The last argument asks for a chain of two blocks, the size checked next; the fixed seed
    // makes the choice repeatable.
    auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), numbers, rng, 2);
    ASSERT_EQ(chain.size(), 2u);
    Json cells = Json::array();
    for (auto c : chain) cells.push_back({c.column, c.row});
    send(d, Json{{"cmd", "chain"}, {"cells", cells}});
    bool openWhileMoving = false;
    int frames = 0;
    // Looks at the state before each frame, so no moment between the release and the rest is
    // missed. The limit of 120 frames is two seconds and turns a board that never settles into a
    // failure instead of an endless loop.
    for (s = state(d); !s.at("settled").get<bool>() && frames < 120; s = state(d), ++frames) {
        // Remembers whether input was open at any moment while blocks still moved. A client that
        // waited for shouldMove alone could then aim at a block that is still falling.
        openWhileMoving = openWhileMoving || s.at("shouldMove").get<bool>();
        send(d, R"({"cmd":"frames","n":1})");
    }
    ASSERT_TRUE(s.at("settled").get<bool>()) << "still moving after 2 s";
    EXPECT_TRUE(s.at("shouldMove").get<bool>());
    EXPECT_TRUE(openWhileMoving) << "input opens before the falls end: the reason for the key";
    // A further second would expose a fall that started only after the key had turned true.
    send(d, R"({"cmd":"seconds","t":1})");
    EXPECT_EQ(state(d).at("board"), s.at("board")) << "settled: every block rests where it is drawn";

    send(d, R"({"cmd":"call","target":"GameMaster","action":"ClickToPause"})");
    send(d, R"({"cmd":"frames","n":1})");
    // The blocks lie still here as well, so the key must also depend on the game running and not
    // on movement alone.
    EXPECT_FALSE(state(d).at("settled").get<bool>()) << "paused";
}

}  // namespace
