// The driver playing random legal chains with every animation at 60 frames per second of game time.
// Reports moves per second of wall-clock time, and the cost of one frame while a merge animates.
// Run: scripts/bench.sh --benchmark_filter=Driver (release build).
#include <benchmark/benchmark.h>

#include <chrono>

#include "ports/headless/Command.hpp"
#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

struct Game {
    Driver driver;
    qb::Rng rng{99};
    Json state;

    void start() {
        send(driver, {{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", 99}});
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
};

void BM_DriverMoves(benchmark::State& st) {
    Game g;
    g.start();
    int64_t moves = 0;
    for (auto _ : st) {
        g.releaseChain();
        send(g.driver, {{"cmd", "seconds"}, {"t", 0.6}});  // the merge and the falls play out
        g.state = send(g.driver, {{"cmd", "state"}});
        ++moves;
    }
    st.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriverMoves)->Iterations(2000)->Unit(benchmark::kMillisecond);

void BM_FrameDuringMerge(benchmark::State& st) {
    Game g;
    g.start();
    for (auto _ : st) {
        g.releaseChain();
        auto t0 = std::chrono::steady_clock::now();
        g.driver.app().frames(30);  // the half second in which flights and falls run
        auto t1 = std::chrono::steady_clock::now();
        st.SetIterationTime(std::chrono::duration<double>(t1 - t0).count() / 30);
        g.driver.app().frames(10);
        g.state = send(g.driver, {{"cmd", "state"}});
    }
}
BENCHMARK(BM_FrameDuringMerge)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
