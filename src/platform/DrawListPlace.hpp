#pragma once
// Moving a draw list's items to their places once the nodes that draw them changed (a reshape, or a
// patch in which a part started or stopped being drawn or changed its sorting order): the parts of the
// new nodes are noted in walk order, each given the place it takes if every sorting order's items
// start where they did; place() then moves each item once.
#include <vector>

#include "platform/DrawListNode.hpp"

namespace qb::draw_memory {

class Placer {
public:
    explicit Placer(DrawListMemory& m) : m_(m) {
        m.parts.clear();
        m.layers.clear();
    }

    /// Notes the drawn parts of the new node `n` (at `index`), in walk order, and gives each the place
    /// it takes if the layers start where they did (place() sees whether they do).
    void take(Node& n, uint32_t index) {
        for (int p = 0; p < kParts; ++p)
            if (n.item[p] != kNone) {
                const int order = n.order(static_cast<Part>(p));
                DrawListMemory::LayerNote& l = layerOf(order);
                const uint32_t to = l.start + l.count++;
                m_.parts.push_back({order, n.item[p], 3 * index + p, to});
                n.item[p] = to;
            }
    }
    /// Writes the parts the node `n` draws (in its context, which is up to date) aside, for place().
    void redraw(Node& n);
    /// Moves every item noted to its place in `items` (ascending sorting order, walk order within
    /// one), those written aside into the places left, and takes the new list's layers as the layout.
    void place(std::vector<DrawItem>& items);

    uint32_t asideCount = 0;  ///< the items written aside so far (DrawListMemory::aside)
    bool redrew = false;      ///< redraw() was called

private:
    /// The layer of `order` in the new list (made when missing, starting where the old list's would).
    DrawListMemory::LayerNote& layerOf(int order) {
        if (at_[0] < m_.layers.size() && m_.layers[at_[0]].order == order) return m_.layers[at_[0]];
        return findLayer(order);
    }
    DrawListMemory::LayerNote& findLayer(int order);

    DrawListMemory& m_;
    size_t at_[2] = {SIZE_MAX, SIZE_MAX};  ///< the layers last found (layerOf)
};

}  // namespace qb::draw_memory
