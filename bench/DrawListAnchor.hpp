#pragma once
// The yardstick the frame benchmarks measure against in the same run, so that their figures compare
// across machines and loads: a plain copy of the bytes of a draw list of 400 items (300 rounded
// rectangles and 100 labels, as a full board draws), the least that moving that much data costs.
//
// It copies bytes, not items: assigning one list to another (the figure beside it, assign_us) runs a
// string assignment for each item's picture and text and a vector assignment for its points, each out
// of line, which costs some three times the copy of the same 83 KB (2.4-3.6 us against 0.9-1.2 us
// here) and made the anchor measure the library's assignments rather than the data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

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

/// Microseconds per call of `copyOnce`: the fastest of several rounds, so that a busy machine slows the
/// anchor no more than it slows what is measured against it.
template <class F>
double fastestMicros(F copyOnce) {
    double best = 1e30;
    for (int round = 0; round < 20; ++round) {
        constexpr int kCopies = 2000;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCopies; ++i) {
            copyOnce();
            benchmark::ClobberMemory();
        }
        std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / kCopies);
    }
    return best;
}

/// Microseconds per plain copy of the sample list's bytes: the anchor.
inline double copyMicros() {
    const qb::DrawList source = sampleList();
    const size_t bytes = source.items.size() * sizeof(qb::DrawItem);
    std::vector<unsigned char> copy(bytes);
    return fastestMicros([&] {
        benchmark::DoNotOptimize(source.items.data());
        std::memcpy(copy.data(), static_cast<const void*>(source.items.data()), bytes);
        benchmark::DoNotOptimize(copy.data());
    });
}

/// Microseconds per assignment of the sample list to one that holds as many items: item by item, with
/// their strings (what a port that keeps a copy of the list it drew pays).
inline double assignMicros() {
    const qb::DrawList source = sampleList();
    qb::DrawList copy = source;
    return fastestMicros([&] {
        benchmark::DoNotOptimize(source.items.data());
        copy = source;
        benchmark::DoNotOptimize(copy.items.data());
    });
}

/// Reports `micros` beside the anchor and against the goal, as counters of `state`.
inline void report(benchmark::State& state, const char* name, double micros, double goalMicros,
                   double anchorMicros) {
    state.counters[std::string(name) + "_us"] = micros;
    state.counters[std::string(name) + "_x_copy"] = micros / anchorMicros;
    state.counters[std::string(name) + "_of_goal"] = micros / goalMicros;
}

}  // namespace bench_anchor
