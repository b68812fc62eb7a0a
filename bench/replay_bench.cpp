// Verifying game records as the leader board's server does: parse the record, replay it on the
// headless port, read the score. Reports records and moves verified per second of wall-clock time.
// Run: scripts/bench.sh --benchmark_filter=Replay (release build).
#include <benchmark/benchmark.h>

#include "board/GameMaster.hpp"
#include "ports/headless/ChainFinder.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"
#include "ports/headless/Replayer.hpp"

using Json = nlohmann::json;

namespace {

Json send(qb::headless::Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

// A whole game played by touch with random legal chains until no move is left.
std::string playedRecord(uint64_t seed) {
    qb::headless::Driver d;
    send(d, {{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", seed}, {"prefs", {{"Tutorial", 1}}}});
    send(d, {{"cmd", "frames"}, {"n", 2}});
    send(d, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToPlay"}});
    qb::Rng rng(seed);
    for (int i = 0; i < 5000; ++i) {
        Json s = send(d, {{"cmd", "state"}});
        if (s.at("gameState") != "Running") break;
        if (!s.at("settled").get<bool>()) {
            send(d, {{"cmd", "frames"}, {"n", 5}});
            continue;
        }
        std::vector<int64_t> n;
        for (auto& b : s.at("board")) n.push_back(b.at("n").get<int64_t>());
        auto chain = qb::headless::randomChain(s.at("columns"), s.at("rows"), n, rng);
        if (chain.empty()) break;
        Json cells = Json::array();
        for (auto c : chain) cells.push_back({c.column, c.row});
        send(d, {{"cmd", "chain"}, {"cells", cells}});
    }
    return quibrant::GameMaster::gameMaster->record.toJson();
}

void BM_ReplayVerify(benchmark::State& state) {
    const std::string record = playedRecord(static_cast<uint64_t>(state.range(0)));
    qb::headless::Replayer replayer;
    int64_t moves = 0;
    for (auto _ : state) {
        qb::headless::ReplayResult r = replayer.replayText(record, 60);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        moves += r.moves;
        benchmark::DoNotOptimize(r.score);
    }
    state.counters["records/s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["moves/record"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
    state.counters["bytes/record"] = static_cast<double>(record.size());
}
BENCHMARK(BM_ReplayVerify)->Arg(3)->Arg(17)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
