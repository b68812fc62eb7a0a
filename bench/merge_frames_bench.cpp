// The frames of a merge as the web app runs them: the engine's tick plus the draw list's build, on the
// paired board the web budget plays (pairs of equal numbers, so that a chain of three is always there).
// Each merge is a chain of three drawn one cell per frame, the frame of the finger's lift, then the
// frames until the board has settled again.
//
// Run: scripts/bench.sh --benchmark_filter=MergeFrames (release build). For instruction counts, which
// stay put on a loaded machine, count only one kind of frame under callgrind:
//   valgrind --tool=callgrind --toggle-collect='*liftFrame*' build/release/bench/merge_frames_bench
//   valgrind --tool=callgrind --toggle-collect='*settleFrame*' build/release/bench/merge_frames_bench
// and divide by the "lift_frames" and "settle_frames" counters the program prints. The first and the
// second frame after the lift (the refill starts to fall, the merged block grows) are counted on their
// own, as refill1Frame and refill2Frame, one of each per lift; settle frames are the ones after them.
// With several --toggle-collect options in one run, `callgrind_annotate --inclusive=yes` lists each.
// The wall time of the frames alone (tick and draw list, without the driver's commands around them) is
// reported per frame, mean and 95th percentile, beside the draw-list copy of the same run
// (DrawListAnchor.hpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "DrawListAnchor.hpp"
#include "platform/DrawList.hpp"
#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

constexpr int kColumns = 5, kRows = 8;

Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

std::string pairedBoard() {
    static const int64_t pairs[kRows] = {2, 2, 4, 4, 8, 8, 16, 16};
    Json blocks = Json::array();
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            blocks.push_back({{"number", pairs[r] << ((c + (r >> 1)) % 3)}, {"coin", false}});
    return Json{{"cScore", 0}, {"blockValue", blocks}}.dump();
}

// The first legal chain of `length` cells in column-then-row order, as the web budget picks it.
bool extend(const std::vector<int64_t>& n, std::vector<std::pair<int, int>>& path, size_t length) {
    if (path.size() == length) return true;
    auto [c, r] = path.back();
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            int nc = c + dc, nr = r + dr;
            if ((!dc && !dr) || nc < 0 || nr < 0 || nc >= kColumns || nr >= kRows) continue;
            if (std::find(path.begin(), path.end(), std::make_pair(nc, nr)) != path.end()) continue;
            int64_t prev = n[r + c * kRows], next = n[nr + nc * kRows];
            if (!(next == prev || (path.size() >= 2 && next == prev * 2))) continue;
            path.emplace_back(nc, nr);
            if (extend(n, path, length)) return true;
            path.pop_back();
        }
    return false;
}

std::vector<std::pair<int, int>> findChain(const Json& state, size_t length) {
    std::vector<int64_t> n;
    for (auto& b : state.at("board")) n.push_back(b.at("n").get<int64_t>());
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            std::vector<std::pair<int, int>> path{{c, r}};
            if (extend(n, path, length)) return path;
        }
    return {};
}

struct Game {
    Driver driver;
    qb::DrawList list;

    void start() {
        send(driver,
             {{"cmd", "boot"}, {"scene", "NewGame"}, {"seed", 5}, {"prefs", {{"GameData", pairedBoard()}}}});
        send(driver, {{"cmd", "frames"}, {"n", 2}});
        send(driver, {{"cmd", "call"}, {"target", "HomeHandler"}, {"action", "ClickToPlay"}});
        settle();
    }
    std::vector<double> frameMicros;
    void frame() {
        auto start = std::chrono::steady_clock::now();
        driver.app().frame();
        qb::buildDrawList(list);
        frameMicros.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    Json settle() {
        for (;;) {
            Json s = send(driver, {{"cmd", "state"}});
            if (s.at("settled").get<bool>() || s.at("gameState") != "Running") return s;
            frame();
        }
    }
    // Kept out of line so that callgrind can count each kind of frame on its own.
    // Each counts its own frames, which also keeps the compiler from folding them into one function.
    int64_t lifts = 0, refills1 = 0, refills2 = 0, settles = 0, draws = 0;
    [[gnu::noinline]] void liftFrame() {
        frame();
        ++lifts;
    }
    [[gnu::noinline]] void settleFrame() {
        frame();
        ++settles;
    }
    // The two frames after the lift, where the refill's blocks start to fall and the merged block grows.
    [[gnu::noinline]] void refill1Frame() {
        frame();
        ++refills1;
    }
    [[gnu::noinline]] void refill2Frame() {
        frame();
        ++refills2;
    }
    [[gnu::noinline]] void drawFrame() {
        frame();
        ++draws;
    }

    void pointer(const char* phase, std::pair<int, int> cell) {
        send(driver, {{"cmd", "pointer"}, {"phase", phase}, {"cell", {cell.first, cell.second}}});
    }
    /// One merge; false when the board has no chain left or the game has ended.
    bool merge() {
        Json s = settle();
        if (s.at("gameState") != "Running") return false;
        auto chain = findChain(s, 3);
        if (chain.empty()) chain = findChain(s, 2);
        if (chain.empty()) return false;
        pointer("down", chain[0]);
        drawFrame();
        for (size_t i = 1; i < chain.size(); ++i) {
            pointer("move", chain[i]);
            drawFrame();
        }
        send(driver, {{"cmd", "pointer"}, {"phase", "up"}});
        liftFrame();
        for (int after = 1;; ++after) {
            Json now = send(driver, {{"cmd", "state"}});
            if (now.at("score").get<int64_t>() > s.at("score").get<int64_t>() &&
                (now.at("settled").get<bool>() || now.at("gameState") != "Running"))
                return true;
            if (after == 1)
                refill1Frame();
            else if (after == 2)
                refill2Frame();
            else
                settleFrame();
        }
    }
};

// Wall time per merge (lift frame and the frames until settled); the counters give the frame counts.
void BM_MergeFrames(benchmark::State& st) {
    Game g;
    g.start();
    for (auto _ : st) {
        if (!g.merge()) {
            st.PauseTiming();
            g.start();
            st.ResumeTiming();
        }
    }
    std::vector<double>& us = g.frameMicros;
    double sum = 0;
    for (double u : us) sum += u;
    const double micros = sum / static_cast<double>(us.size()), anchor = bench_anchor::copyMicros();
    std::sort(us.begin(), us.end());
    const double p95 = us[us.size() * 95 / 100];
    st.counters["frame_us"] = micros;
    st.counters["frame_x_copy"] = micros / anchor;
    st.counters["frame_p95_us"] = p95;
    st.counters["frame_p95_x_copy"] = p95 / anchor;
    st.counters["copy_us"] = anchor;
    st.counters["lift_frames"] = static_cast<double>(g.lifts);
    st.counters["settle_frames"] = static_cast<double>(g.settles);
}
BENCHMARK(BM_MergeFrames)->Iterations(12)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
