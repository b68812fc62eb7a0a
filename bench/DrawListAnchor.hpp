#pragma once
// The yardstick the frame benchmarks measure against in the same run, so that their figures compare
// across machines and loads: copying a draw list of 400 items (300 rounded rectangles and 100 labels,
// as a full board draws) into a list that already holds as many, the least any frame that hands a
// fresh list to a port can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/DrawList.hpp"

namespace bench_anchor {

inline qb::DrawList sampleList() {
    qb::DrawList list;
    for (int i = 0; i < 400; ++i) {
        qb::DrawItem d;
        d.kind = i % 4 == 3 ? qb::DrawItem::Kind::Text : qb::DrawItem::Kind::Rect;
        d.transform = {0.9f, 0, float(i % 15) * 0.3f, 0, 0.9f, float(i / 15) * 0.4f};
        d.size = {0.9f, 0.9f};
        d.color = qb::Color::rgb(0x3366cc);
        if (d.kind == qb::DrawItem::Kind::Text) {
            d.text = std::to_string(2 << (i % 12));
            d.fontSize = 0.4f;
        } else {
            d.cornerRadius = 0.12f;
        }
        list.items.push_back(d);
    }
    return list;
}

/// Microseconds per copy of the sample list: the fastest of several rounds, so that a busy machine
/// slows the anchor no more than it slows what is measured against it.
inline double copyMicros() {
    const qb::DrawList source = sampleList();
    qb::DrawList copy = source;
    double best = 1e30;
    for (int round = 0; round < 20; ++round) {
        constexpr int kCopies = 2000;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopies; ++i) {
            benchmark::DoNotOptimize(source.items.data());
            copy = source;
            benchmark::DoNotOptimize(copy.items.data());
            benchmark::ClobberMemory();
        }
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kCopies);
    }
    return best;
}

/// Reports `micros` beside the anchor and against the goal, as counters of `state`.
inline void report(benchmark::State& state, const char* name, double micros, double goalMicros,
                   double anchorMicros) {
    state.counters[std::string(name) + "_us"] = micros;
    state.counters[std::string(name) + "_x_copy"] = micros / anchorMicros;
    state.counters[std::string(name) + "_of_goal"] = micros / goalMicros;
}

}  // namespace bench_anchor
