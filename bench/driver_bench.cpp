// The driver playing random legal chains, in real time (every animation frame by frame at 60 frames
// per second of game time) and in the fast replay (boot with "fast":true). Reports moves per second of
// wall-clock time and engine frames per move, the cost of one frame while a merge animates, and how a
// move's cost grows over one long game.
// Run: scripts/bench.sh --benchmark_filter=Driver (release build).
// The merge frame also reports itself beside the draw-list copy of the same run (DrawListAnchor.hpp)
// and against its goal of 1 us. For its instruction count, which stays put on a loaded machine:
//   valgrind --tool=callgrind --toggle-collect='*mergeFrames*' build/release/bench/driver_bench
//       --benchmark_filter=FrameDuringMerge   (one command)
// and divide by 30 times the iterations (500).
#include <benchmark/benchmark.h>

#include <chrono>

#include "DrawListAnchor.hpp"
#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

struct Game {
    Driver driver;
    qb::Rng rng{99};
    Json state;

    void start(bool fast) {
        send(driver, {{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", 99}, {"fast", fast}});
        send(driver, {{"cmd", "frames"}, {"n", 2}});
        send(driver, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToPlay"}});
        send(driver, {{"cmd", "seconds"}, {"t", 1.0}});
        state = send(driver, {{"cmd", "state"}});
    }
    /// Releases one random legal chain (starting a new game when the board is stuck or over).
    void releaseChain() {
        std::vector<int64_t> n;
        for (auto& b : state.at("board")) n.push_back(b.at("n").get<int64_t>());
        auto chain = qb::headless::randomChain(state.at("columns"), state.at("rows"), n, rng);
        if (chain.empty() || state.at("gameState") != "Running") {
            send(driver, {{"cmd", "call"}, {"target", "GameMaster"}, {"action", "ClickToReStart"}});
            send(driver, {{"cmd", "seconds"}, {"t", 1.0}});
            state = send(driver, {{"cmd", "state"}});
            return;
        }
        Json cells = Json::array();
        for (auto c : chain) cells.push_back({c.column, c.row});
        send(driver, {{"cmd", "chain"}, {"cells", cells}});
    }
    /// One move as a replay makes it: the chain, the wait for the merge and the falls, the snapshot
    /// (in the fast replay only the members the next move reads, as a replayer asks for them).
    void move(bool fast) {
        releaseChain();
        send(driver, {{"cmd", "seconds"}, {"t", 0.6}});
        if (fast)
            state = send(driver, {{"cmd", "state"}, {"keys", {"gameState", "columns", "rows", "board"}}});
        else
            state = send(driver, {{"cmd", "state"}});
    }
};

/// Argument: 0 real time, 1 fast replay.
void BM_DriverMoves(benchmark::State& st) {
    Game g;
    g.start(st.range(0) != 0);
    const int64_t ticks0 = g.driver.app().ticks();
    int64_t moves = 0;
    for (auto _ : st) {
        g.move(st.range(0) != 0);
        ++moves;
    }
    st.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    st.counters["frames_per_move"] =
            static_cast<double>(g.driver.app().ticks() - ticks0) / static_cast<double>(moves);
}
BENCHMARK(BM_DriverMoves)->ArgName("fast")->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

/// A recorded game (random legal chains, new games when one ends), as lines for the driver, and the
/// score the record ends with.
struct Record {
    std::vector<std::string> lines;  ///< a chain, or a restart, each followed by the wait
    int64_t score = 0;
};

const Record& record() {
    static const Record r = [] {
        Record out;
        Game g;
        g.start(true);
        for (int i = 0; i < 3000; ++i) {
            std::vector<int64_t> n;
            for (auto& b : g.state.at("board")) n.push_back(b.at("n").get<int64_t>());
            auto chain = qb::headless::randomChain(g.state.at("columns"), g.state.at("rows"), n, g.rng);
            Json cmd = {{"cmd", "call"}, {"target", "GameMaster"}, {"action", "ClickToReStart"}};
            if (!chain.empty() && g.state.at("gameState") == "Running") {
                Json cells = Json::array();
                for (auto c : chain) cells.push_back({c.column, c.row});
                cmd = {{"cmd", "chain"}, {"cells", cells}};
            }
            out.lines.push_back(cmd.dump());
            send(g.driver, cmd);
            send(g.driver, {{"cmd", "seconds"}, {"t", cmd.at("cmd") == "chain" ? 0.6 : 1.0}});
            g.state = send(g.driver, {{"cmd", "state"}});
        }
        out.score = g.state.at("score").get<int64_t>();
        return out;
    }();
    return r;
}

/// Replaying a record, as a score check does: each move is the chain, the wait, and the score and the
/// game's state read back. Argument: 0 real time, 1 fast replay. Fails when the score differs.
void BM_DriverReplay(benchmark::State& st) {
    const Record& r = record();
    const bool fast = st.range(0) != 0;
    int64_t moves = 0, ticks = 0, score = 0;
    for (auto _ : st) {
        Driver d;
        d.handle(Json{{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", 99}, {"fast", fast}}.dump());
        d.handle(R"({"cmd":"frames","n":2})");
        d.handle(R"({"cmd":"call","target":"HomeHandler","action":"ClickToPlay"})");
        d.handle(R"({"cmd":"seconds","t":1.0})");
        const int64_t ticks0 = d.app().ticks();
        Json s;
        for (const std::string& line : r.lines) {
            d.handle(line);
            const bool chain = line.find(R"("cmd":"chain")") != std::string::npos;
            d.handle(chain ? R"({"cmd":"seconds","t":0.6})" : R"({"cmd":"seconds","t":1.0})");
            s = Json::parse(d.handle(R"({"cmd":"state","keys":["gameState","score"]})"));
        }
        moves += static_cast<int64_t>(r.lines.size());
        ticks += d.app().ticks() - ticks0;
        score = s.at("score").get<int64_t>();
    }
    if (score != r.score) st.SkipWithError("the replay ended with another score than the record");
    st.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    st.counters["frames_per_move"] = static_cast<double>(ticks) / static_cast<double>(moves);
}
BENCHMARK(BM_DriverReplay)->ArgName("fast")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

/// The cost of one move after `range(0)` moves of one game (restarts included): the snapshot's
/// share grows with what the game has stored.
void BM_DriverMoveAfter(benchmark::State& st) {
    Game g;
    g.start(true);
    for (int64_t i = 0; i < st.range(0); ++i) g.move(true);
    for (auto _ : st) g.move(true);
}
BENCHMARK(BM_DriverMoveAfter)
        ->ArgName("moves")
        ->Arg(0)
        ->Arg(3000)
        ->Arg(10000)
        ->Iterations(1000)
        ->Unit(benchmark::kMicrosecond);

/// The parts of a move's protocol on a running board: the snapshot as the driver answers it, and the
/// reading of that answer by a client (nlohmann, as the tests and this program read it).
void BM_DriverState(benchmark::State& st) {
    Game g;
    g.start(true);
    for (int i = 0; i < 20; ++i) g.move(true);
    for (auto _ : st) benchmark::DoNotOptimize(g.driver.handle(R"({"cmd":"state"})"));
}
BENCHMARK(BM_DriverState)->Unit(benchmark::kMicrosecond);

void BM_ClientReadsState(benchmark::State& st) {
    Game g;
    g.start(true);
    for (int i = 0; i < 20; ++i) g.move(true);
    const std::string answer = g.driver.handle(R"({"cmd":"state"})");
    st.counters["bytes"] = static_cast<double>(answer.size());
    for (auto _ : st) benchmark::DoNotOptimize(Json::parse(answer));
}
BENCHMARK(BM_ClientReadsState)->Unit(benchmark::kMicrosecond);

// Out of line so that callgrind can count these frames alone.
[[gnu::noinline]] void mergeFrames(Game& g) { g.driver.app().frames(30); }

void BM_FrameDuringMerge(benchmark::State& st) {
    Game g;
    g.start(false);
    double seconds = 0;
    for (auto _ : st) {
        g.releaseChain();
        auto t0 = std::chrono::steady_clock::now();
        mergeFrames(g);  // the half second in which flights and falls run
        auto t1 = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / 30);
        seconds += std::chrono::duration<double>(t1 - t0).count();
        g.driver.app().frames(10);
        g.state = send(g.driver, {{"cmd", "state"}});
    }
    const double micros = seconds * 1e6 / 30 / static_cast<double>(st.iterations());
    bench_anchor::report(st, "frame", micros, 1.0, bench_anchor::copyMicros());
}
BENCHMARK(BM_FrameDuringMerge)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
