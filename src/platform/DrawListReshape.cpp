// The build after changes of the shape of some subtrees: the scene is walked from the roots down only
// along the objects whose subtree changed (GameObject::treeStamp). An object that changed itself
// (GameObject::shapeStamp: made, activated, moved here, its components changed) is walked again with
// its subtree; one whose subtree kept its shape keeps its nodes, patched as between two changes. Then
// every item is moved to its place in the new list: the items kept keep their order (the same objects
// in the same order, at the same sorting orders), so each moves once, and those of the subtrees walked
// again go into the places left.
#include <algorithm>
#include <utility>

#include "platform/DrawListPatch.hpp"
#include "platform/DrawListWalk.hpp"
#include "platform/Engine.hpp"

namespace qb::draw_memory {
namespace {

class Reshape {
public:
    Reshape(DrawListMemory& m, std::vector<DrawItem>& items)
        : m_(m),
          items_(items),
          notes_{m.nextNodes, m.nextWatches},
          walk_(m.layout, items, notes_, true),
          old_(m.sceneVersion) {}

    bool run() {
        if (!children(Engine::get().roots(), kNone, 0, static_cast<uint32_t>(m_.nodes.size()))) return false;
        notes_.trim();
        place();
        m_.nodes.swap(m_.nextNodes);
        m_.watches.swap(m_.nextWatches);
        return true;
    }

private:
    Context contextOf(uint32_t node) const { return node == kNone ? Context{} : notes_.nodes[node].ctx; }

    /// The children visited now of the object whose new node is `parent` (the roots at kNone), against
    /// the old nodes of its children: those from `from` to `to`, one subtree after another.
    bool children(const std::vector<std::unique_ptr<GameObject>>& kids, uint32_t parent, uint32_t from,
                  uint32_t to) {
        const Node* old = m_.nodes.data();
        uint32_t j = from;
        uint32_t run = j;  // the old subtrees from `run` to `j` are kept, and taken together
        for (auto& up : kids) {
            GameObject& ch = *up;
            if (!ch.activeInHierarchy() || !ch.alive()) continue;
            if (ch.shapeStamp() > old_) {
                if (run != j && !keep(run, j, parent)) return false;
                walk_.subtree(ch, contextOf(parent), parent, m_.aside, asideCount_);
                run = j;
                continue;
            }
            // It was visited at the last build, below this parent, after the children matched so far
            // (children keep their order): the old subtrees passed over are of those no longer visited.
            if (j < to && old[j].obj != &ch) {
                if (run != j && !keep(run, j, parent)) return false;
                while (j < to && old[j].obj != &ch) j = old[j].end;
                run = j;
            }
            if (j >= to) return false;
            const uint32_t end = old[j].end;
            if (ch.treeStamp() > old_) {
                if (run != j && !keep(run, j, parent)) return false;
                if (!revisit(j, parent)) return false;
                run = end;
            }
            j = end;
        }
        return run == j || keep(run, j, parent);
    }

    /// Takes the old nodes [from, to), subtrees whose shape is as it was, below `parent`, and patches
    /// them.
    bool keep(uint32_t from, uint32_t to, uint32_t parent) {
        const Node* old = m_.nodes.data();
        const uint32_t base = notes_.nodeCount, count = to - from;
        const uint32_t watchFrom = old[from].watch, watchTo = old[to - 1].watch + old[to - 1].watches;
        const uint32_t watchBase = notes_.watchCount;
        notes_.nodeCount += count;
        notes_.watchCount += watchTo - watchFrom;
        if (notes_.nodes.size() < notes_.nodeCount) notes_.nodes.resize(notes_.nodeCount);
        if (notes_.watches.size() < notes_.watchCount) notes_.watches.resize(notes_.watchCount);
        Node* nodes = notes_.nodes.data();
        Watch* watches = notes_.watches.data();
        std::copy(old + from, old + to, nodes + base);
        std::copy(m_.watches.data() + watchFrom, m_.watches.data() + watchTo, watches + watchBase);
        const uint32_t shift = base - from, watchShift = watchBase - watchFrom;  // modulo 2^32
        const Context root;
        for (uint32_t i = base; i < base + count; ++i) {
            Node& n = nodes[i];
            n.parent = n.parent == kNone || n.parent < from ? parent : n.parent + shift;
            n.end += shift;
            n.watch += watchShift;
            const Node* p = n.parent == kNone ? nullptr : &nodes[n.parent];
            if (!patchNode(n, p ? p->ctx : root, p && p->moved, watches, items_, m_.scratch, changed_))
                return false;
        }
        return true;
    }

    /// The old node `at` of an object that kept its own shape where its subtree's changed: taken and
    /// patched, and its children matched below it.
    bool revisit(uint32_t at, uint32_t parent) {
        const uint32_t me = notes_.nodeCount, oldEnd = m_.nodes[at].end;
        if (!keep(at, at + 1, parent)) return false;
        if (!children(notes_.nodes[me].obj->children(), me, at + 1, oldEnd)) return false;
        notes_.nodes[me].end = notes_.nodeCount;
        return true;
    }

    /// Moves every item to its place in the new list (ascending sorting order, walk order within one)
    /// and takes the new list's layers as the layout.
    void place() {
        std::vector<std::pair<int, uint32_t>>& layers = m_.layers;  // each order's count, then start
        layers.clear();
        size_t at = 0;
        auto layerOf = [&](int order) -> std::pair<int, uint32_t>& {
            if (at >= layers.size() || layers[at].first != order) {
                auto it = std::lower_bound(layers.begin(), layers.end(), order,
                                           [](const auto& l, int o) { return l.first < o; });
                if (it == layers.end() || it->first != order) it = layers.insert(it, {order, 0});
                at = static_cast<size_t>(it - layers.begin());
            }
            return layers[at];
        };
        for (const Node& n : notes_.nodes)
            for (int p = 0; p < kParts; ++p)
                if (n.item[p] != kNone) ++layerOf(n.order(static_cast<Part>(p))).second;
        m_.layout.take(layers);
        uint32_t total = 0;
        for (auto& l : layers) total += std::exchange(l.second, total);
        std::vector<uint32_t>& source = m_.source;
        source.resize(total);
        for (Node& n : notes_.nodes)
            for (int p = 0; p < kParts; ++p)
                if (n.item[p] != kNone) {
                    const uint32_t to = layerOf(n.order(static_cast<Part>(p))).second++;
                    source[to] = n.item[p];
                    n.item[p] = to;
                }
        // The items kept keep their order, so none is written over before it has moved: those that move
        // towards the front move first, front to back, then those that move back, back to front.
        if (total > items_.size()) items_.resize(total);
        for (uint32_t i = 0; i < total; ++i)
            if (!(source[i] & kAside) && source[i] > i) items_[i] = std::move(items_[source[i]]);
        for (uint32_t i = total; i-- > 0;)
            if (!(source[i] & kAside) && source[i] < i) items_[i] = std::move(items_[source[i]]);
        // The items written aside swap with what was left in their places (keeping their storage).
        for (uint32_t i = 0; i < total; ++i)
            if (source[i] & kAside) std::swap(items_[i], m_.aside[source[i] & ~kAside]);
        items_.resize(total);
    }

    DrawListMemory& m_;
    std::vector<DrawItem>& items_;
    Notes notes_;
    WholeWalk walk_;
    const uint64_t old_;
    uint32_t asideCount_ = 0;
    bool changed_ = false;  ///< the patch's: a reshape tells a change whatever it finds
};

}  // namespace

bool reshape(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed) {
    if (!kRemembers) return false;
    if (!Reshape(m, items).run()) return false;
    changed = true;
    return true;
}

}  // namespace qb::draw_memory
