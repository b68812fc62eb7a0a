// One engine frame of a board-sized scene, and building its draw list.
// Scene: 300 objects (rectangle + image, every third with a label), 60 running tweens, 10 waiting
// routines. Run: scripts/bench.sh (release build).
#include <benchmark/benchmark.h>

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

void BM_EngineFrame(benchmark::State& state) {
    buildScene();
    for (auto _ : state) Engine::get().tick(1.0 / 60);
    state.counters["tweens"] = tween::totalRunning();
    Engine::reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
    buildScene();
    DrawList list;
    for (auto _ : state) {
        buildDrawList(list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
    Engine::reset();
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
