// One engine frame of a board-sized scene, and building its draw list.
// Scene: 300 objects (rectangle + image, every third with a label), 60 running tweens, 10 waiting
// routines. Run: scripts/bench.sh (release build). Each reports its time per frame beside a plain copy
// of a 400-item draw list's bytes measured in the same run (DrawListAnchor.hpp; assign_us is the same
// list assigned item by item) and against its goal: 1 us for the engine frame, 3 us for the draw list. The
// draw list is measured after four kinds of change (see Change): 0 nothing, 1 a merge's few moving blocks, 2
// sixty running tweens, 3 a change of the scene's shape; report them all, since a still scene alone is the
// easy case.
//
// For instruction counts, which stay put on a loaded machine, count only the measured call under
// callgrind and divide by the "calls" counter the program prints:
//   valgrind --tool=callgrind --toggle-collect='qb::Engine::tick*' <bench>/engine_bench
//       --benchmark_filter=EngineFrame
//   valgrind --tool=callgrind --toggle-collect='qb::buildDrawList*' <bench>/engine_bench
//       --benchmark_filter=DrawList/change:1   (0 to 3, one at a time)
// (<bench> is build/release/bench; one command each).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "DrawListAnchor.hpp"
#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/Tween.hpp"
#include "platform/Ui.hpp"

using namespace qb;

namespace {

class Waiter : public Behaviour<Waiter> {
public:
    Routine wait() { co_await WaitForSeconds{1e9}; }
};

void buildScene() {
    Engine::reset();
    GameObject* root = createObject("board");
    root->addComponent<Canvas>();
    for (int i = 0; i < 300; ++i) {
        GameObject* g = createObject("block", root);
        g->addComponent<RectTransform>()->size = {0.9f, 0.9f};
        auto* img = g->addComponent<Image>();
        img->color = Color::rgb(0x3366cc);
        img->cornerRadius = 0.12f;
        g->localPosition = {float(i % 15) * 0.3f - 2, float(i / 15) * 0.4f - 4, 0};
        if (i % 3 == 0) g->addComponent<Text>()->text = std::to_string(2 << (i % 12));
        if (i < 60)
            tween::moveLocal(*g, g->localPosition + Vec3{0, 0.5f, 0}, 0.5f).setLoops(-1, LoopType::Yoyo);
    }
    for (int i = 0; i < 10; ++i) {
        auto* w = createObject("waiter")->addComponent<Waiter>();
        w->startRoutine(w->wait());
    }
    Engine::get().tick(1.0 / 60);
}

double microsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_EngineFrame(benchmark::State& state) {
    buildScene();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Engine::get().tick(1.0 / 60);
    const double micros = microsSince(start) / static_cast<double>(state.iterations());
    bench_anchor::report(state, "frame", micros, 1.0, bench_anchor::copyMicros());
    state.counters["tweens"] = tween::totalRunning();
    state.counters["calls"] = static_cast<double>(state.iterations());
    Engine::reset();
}
BENCHMARK(BM_EngineFrame)->Iterations(100000)->Unit(benchmark::kMicrosecond);

// What changes between two builds of the list, from a still board to one whose shape changes.
enum class Change {
    Still,     // nothing: an idle board
    Merge,     // 8 blocks fly and one label counts up, as in a merge
    Tweens,    // the scene's 60 tweens run (a frame of the engine between builds, not measured)
    Reshaped,  // a block is hidden or shown again: the scene's shape changed, that block is walked again
};

void changeScene(Change change, std::vector<GameObject*>& blocks, Text* label, int frame) {
    switch (change) {
        case Change::Still:
            break;
        case Change::Merge:
            for (int i = 0; i < 8; ++i) {
                GameObject* g = blocks[100 + i * 7];
                g->localPosition.y = float(frame % 30) * 0.02f + float(i) * 0.1f;
            }
            label->text = std::to_string(1000 + frame % 50);
            break;
        case Change::Tweens:
            Engine::get().tick(1.0 / 60);
            break;
        case Change::Reshaped:
            blocks[200]->setActive(frame % 2 == 1);
            break;
    }
}

void BM_DrawList(benchmark::State& state) {
    const auto change = static_cast<Change>(state.range(0));
    buildScene();
    std::vector<GameObject*> blocks;
    for (auto& ch : Engine::get().roots().front()->children()) blocks.push_back(ch.get());
    Text* label = blocks[3]->getComponent<Text>();
    DrawList list;
    buildDrawList(list);
    // Only the builds are timed: what changes the scene in between is not part of them.
    double micros = 0;
    int frame = 0;
    int changed = 0;
    for (auto _ : state) {
        changeScene(change, blocks, label, ++frame);
        const auto start = std::chrono::steady_clock::now();
        changed += buildDrawList(list) ? 1 : 0;
        micros += microsSince(start);
        benchmark::DoNotOptimize(list.items.data());
    }
    micros /= static_cast<double>(state.iterations());
    const double anchor = bench_anchor::copyMicros();
    bench_anchor::report(state, "list", micros, 3.0, anchor);
    state.counters["copy_us"] = anchor;
    state.counters["assign_us"] = bench_anchor::assignMicros();
    state.counters["items"] = static_cast<double>(list.items.size());
    state.counters["changed"] = changed;
    state.counters["whole_walks"] = static_cast<double>(list.cache.wholeWalks());
    state.counters["reshapes"] = static_cast<double>(list.cache.reshapes());
    state.counters["calls"] = static_cast<double>(state.iterations());
    Engine::reset();
}
BENCHMARK(BM_DrawList)
        ->ArgName("change")
        ->Arg(static_cast<int>(Change::Still))
        ->Arg(static_cast<int>(Change::Merge))
        ->Arg(static_cast<int>(Change::Tweens))
        ->Arg(static_cast<int>(Change::Reshaped))
        ->Iterations(20000)
        ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
