#include "platform/DrawListPlace.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace qb::draw_memory {

void Placer::redraw(Node& n) {
    redrew = true;
    for (int p = 0; p < kParts; ++p) {
        const Part part = static_cast<Part>(p);
        if (!n.draws(part)) {
            n.item[p] = kNone;
            continue;
        }
        const uint32_t k = asideCount++;
        if (k == m_.aside.size()) m_.aside.emplace_back();
        n.write(part, m_.aside[k]);
        n.item[p] = kAside | k;
    }
}

// Most items share their order with the one before or the one before that: the last layer found was
// looked at first (layerOf), the one before it is next.
DrawListMemory::LayerNote& Placer::findLayer(int order) {
    std::vector<DrawListMemory::LayerNote>& layers = m_.layers;
    std::swap(at_[0], at_[1]);
    if (at_[0] < layers.size() && layers[at_[0]].order == order) return layers[at_[0]];
    auto it = std::lower_bound(layers.begin(), layers.end(), order,
                               [](const auto& l, int o) { return l.order < o; });
    if (it == layers.end() || it->order != order) {
        it = layers.insert(it, {order, m_.layout.start(order), 0});
        at_[1] = SIZE_MAX;  // its place may have moved
    }
    at_[0] = static_cast<size_t>(it - layers.begin());
    return *it;
}

void Placer::place(std::vector<DrawItem>& items_) {
    ++m_.relayouts;
    std::vector<DrawListMemory::LayerNote>& layers = m_.layers;
    uint32_t total = 0;
    bool kept = true;  // every layer starts where it did: the places given hold
    for (auto& l : layers) {
        kept = kept && l.start == total;
        l.start = total;
        total += l.count;
    }
    m_.layout.take(layers);
    std::vector<uint32_t>& source = m_.source;
    source.resize(total);
    uint32_t lo = total, hi = 0;  // the places whose item comes from elsewhere
    auto from = [&](uint32_t to, uint32_t item) {
        source[to] = item;
        if (item != to) {
            lo = std::min(lo, to);
            hi = std::max(hi, to + 1);
        }
    };
    if (kept) {
        for (const DrawListMemory::PartNote& p : m_.parts) from(p.to, p.from);
    } else {
        for (auto& l : layers) l.count = 0;
        Node* nodes = m_.nodes.data();
        for (const DrawListMemory::PartNote& p : m_.parts) {
            DrawListMemory::LayerNote& l = layerOf(p.order);
            const uint32_t to = l.start + l.count++;
            from(to, p.from);
            if (to != p.to) nodes[p.part / 3].item[p.part % 3] = to;
        }
    }
    // The items kept keep their order, so none is written over before it has moved: those that move
    // towards the front move first, front to back, then those that move back, back to front.
    if (total > items_.size()) items_.resize(total);
    for (uint32_t i = lo; i < hi; ++i)
        if (!(source[i] & kAside) && source[i] > i) items_[i] = std::move(items_[source[i]]);
    for (uint32_t i = hi; i-- > lo;)
        if (!(source[i] & kAside) && source[i] < i) items_[i] = std::move(items_[source[i]]);
    // The items written aside swap with what was left in their places (keeping their storage).
    for (uint32_t i = lo; i < hi; ++i)
        if (source[i] & kAside) std::swap(items_[i], m_.aside[source[i] & ~kAside]);
    items_.resize(total);
}

}  // namespace qb::draw_memory
