// The build after changes of the shape of some subtrees: the scene is walked from the roots down only
// along the objects whose subtree changed (GameObject::treeStamp). An object that changed itself
// (GameObject::shapeStamp: made, activated, moved here, its components changed) is walked again with
// its subtree; one whose subtree kept its shape keeps its nodes, patched as between two changes. Then
// every item is moved to its place in the new list: the items kept keep their order (the same objects
// in the same order, at the same sorting orders), so each moves once, and those of the subtrees walked
// again go into the places left.
#include <algorithm>
#include <cstdint>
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
          fresh_{m.nextNodes, m.nextWatches},
          walk_(m.layout, items, fresh_, true),
          old_(m.sceneVersion),
          oldEnd_(static_cast<uint32_t>(m.nodes.size())) {}

    bool run() {
        m_.parts.clear();
        m_.layers.clear();
        if (!children(Engine::get().roots(), kNone, 0, oldEnd_)) return false;
        m_.nodes.resize(out_);
        m_.nextWatches.resize(fresh_.watchCount);
        m_.watches.swap(m_.nextWatches);
        m_.holes = holes_;
        place();
        return true;
    }

private:
    // The new nodes are written over the old ones in `m_.nodes` (the old node i, not yet read, lies at
    // i + shift_), so that most stay where they were: the nodes of subtrees no longer visited are left
    // as a hole (see Node::obj), which a subtree walked again later fills. Where the new nodes run
    // ahead of the old ones (a subtree walked again that has more nodes than the room before the next
    // old node), the old nodes not yet read move back to make room. The watches are written anew into
    // `m_.nextWatches`.
    Node& old(uint32_t i) { return m_.nodes[i + shift_]; }
    Context contextOf(uint32_t node) const { return node == kNone ? Context{} : m_.nodes[node].ctx; }

    /// Makes room for `count` new nodes before the old node `next`, the first not yet read.
    void room(uint32_t count, uint32_t next) {
        const uint32_t at = next + shift_;
        if (out_ + count <= at) return;
        const uint32_t gap = out_ + count - at;
        m_.nodes.resize(oldEnd_ + gap);
        std::copy_backward(m_.nodes.begin() + at, m_.nodes.begin() + oldEnd_,
                           m_.nodes.begin() + oldEnd_ + gap);
        oldEnd_ += gap;
        shift_ += gap;
    }

    /// Leaves the new nodes from here to where the old node `next` lies as a hole.
    void skipTo(uint32_t next) {
        const uint32_t at = next + shift_;
        if (out_ >= at) return;
        Node& hole = m_.nodes[out_];
        hole.obj = nullptr;
        hole.end = at;
        hole.parent = kNone;
        hole.watch = fresh_.watchCount;
        hole.watches = 0;
        hole.moved = false;
        std::fill(std::begin(hole.item), std::end(hole.item), kNone);
        holes_ += at - out_;
        out_ = at;
    }

    /// The children visited now of the object whose new node is `parent` (the roots at kNone), against
    /// the old nodes of its children: those from `from` to `to`, one subtree (or hole) after another.
    bool children(const std::vector<std::unique_ptr<GameObject>>& kids, uint32_t parent, uint32_t from,
                  uint32_t to) {
        uint32_t j = from;
        uint32_t run = j;  // the old subtrees from `run` to `j` are kept, and taken together
        for (auto& up : kids) {
            GameObject& ch = *up;
            // Its stamps and activation lie together; one destroyed since has a new stamp.
            if (!ch.activeInHierarchy() || (ch.shapeStamp() > old_ && !ch.alive())) continue;
            if (ch.shapeStamp() > old_) {
                if (run != j && !keep(run, j, parent)) return false;
                while (j < to && !old(j).obj) j = old(j).end;  // holes are room for it
                walkAgain(ch, parent, j);
                run = j;
                continue;
            }
            // It was visited at the last build, below this parent, after the children matched so far
            // (children keep their order): the old subtrees passed over are of those no longer visited.
            if (j < to && old(j).obj != &ch) {
                if (run != j && !keep(run, j, parent)) return false;
                while (j < to && old(j).obj != &ch) j = old(j).end;
                run = j;
            }
            if (j >= to) return false;
            const uint32_t end = old(j).end;
            if (ch.treeStamp() > old_) {
                if (run != j && !keep(run, j, parent)) return false;
                if (!revisit(j, parent)) return false;
                run = end;
            }
            j = end;
        }
        if (run != j && !keep(run, j, parent)) return false;
        skipTo(to);
        return true;
    }

    /// Walks `obj` and its subtree again below `parent`, before the old node `next`.
    void walkAgain(GameObject& obj, uint32_t parent, uint32_t next) {
        fresh_.nodeCount = 0;
        walk_.subtree(obj, contextOf(parent), parent, m_.aside, asideCount_);
        const uint32_t count = fresh_.nodeCount, base = out_;
        room(count, next);
        Node* nodes = m_.nodes.data();
        std::copy(m_.nextNodes.data(), m_.nextNodes.data() + count, nodes + base);
        for (uint32_t i = base; i < base + count; ++i) {
            Node& n = nodes[i];
            if (i != base) n.parent += base;
            n.end += base;
            takeParts(n, i);
        }
        out_ += count;
    }

    /// Takes the old nodes [from, to), subtrees whose shape is as it was, below `parent`, and patches
    /// them where they lie.
    bool keep(uint32_t from, uint32_t to, uint32_t parent) {
        room(0, from);
        skipTo(from);
        Node* nodes = m_.nodes.data();
        const uint32_t base = out_, end = base + (to - from);
        out_ = end;
        const uint32_t shift = base - from;  // modulo 2^32
        const Context root;
        for (uint32_t i = base; i < end; ++i) {
            Node& n = nodes[i];
            n.end += shift;
            if (!n.obj) {  // a hole within: what lies in it is not read
                n.watch = fresh_.watchCount;
                holes_ += n.end - i;
                i = n.end - 1;
                continue;
            }
            n.parent = n.parent == kNone || n.parent < from ? parent : n.parent + shift;
            if (n.watches) {
                const uint32_t w = fresh_.watchCount;
                fresh_.watchCount += n.watches;
                if (m_.nextWatches.size() < fresh_.watchCount) m_.nextWatches.resize(fresh_.watchCount);
                std::copy_n(m_.watches.data() + n.watch, n.watches, m_.nextWatches.data() + w);
                n.watch = w;
            } else {
                n.watch = fresh_.watchCount;
            }
            const Node* p = n.parent == kNone ? nullptr : &nodes[n.parent];
            if (!patchNode(n, p ? p->ctx : root, p && p->moved, m_.nextWatches.data(), items_, m_.scratch,
                           changed_))
                return false;
            takeParts(n, i);
        }
        return true;
    }

    /// The old node `at` of an object that kept its own shape where its subtree's changed: taken and
    /// patched, and its children matched below it.
    bool revisit(uint32_t at, uint32_t parent) {
        const uint32_t oldEnd = old(at).end;
        if (!keep(at, at + 1, parent)) return false;
        const uint32_t me = out_ - 1;
        if (!children(m_.nodes[me].obj->children(), me, at + 1, oldEnd)) return false;
        m_.nodes[me].end = out_;
        return true;
    }

    /// Notes the drawn parts of the new node `n` (at `index`), in walk order, and gives each the place
    /// it takes if the layers start where they did (place() sees whether they do).
    void takeParts(Node& n, uint32_t index) {
        for (int p = 0; p < kParts; ++p)
            if (n.item[p] != kNone) {
                const int order = n.order(static_cast<Part>(p));
                DrawListMemory::LayerNote& l = layerOf(order);
                const uint32_t to = l.start + l.count++;
                m_.parts.push_back({order, n.item[p], 3 * index + p, to});
                n.item[p] = to;
            }
    }

    /// The layer of `order` in the new list (made when missing, starting where the old list's would),
    /// the last two found looked at first: most items share their order with the one before or the one
    /// before that.
    DrawListMemory::LayerNote& layerOf(int order) {
        std::vector<DrawListMemory::LayerNote>& layers = m_.layers;
        if (at_[0] < layers.size() && layers[at_[0]].order == order) return layers[at_[0]];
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

    /// Moves every item to its place in the new list (ascending sorting order, walk order within one)
    /// and takes the new list's layers as the layout.
    void place() {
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

    DrawListMemory& m_;
    std::vector<DrawItem>& items_;
    Notes fresh_;  ///< the nodes of a subtree walked again, and every new watch
    WholeWalk walk_;
    const uint64_t old_;
    uint32_t out_ = 0;    ///< the new nodes so far
    uint32_t shift_ = 0;  ///< how far the old nodes not yet read have moved back
    uint32_t oldEnd_;     ///< where the old nodes end, as they lie
    uint32_t asideCount_ = 0;
    uint32_t holes_ = 0;                   ///< nodes in holes
    size_t at_[2] = {SIZE_MAX, SIZE_MAX};  ///< the layers last found (layerOf)
    bool changed_ = false;                 ///< the patch's: a reshape tells a change whatever it finds
};

}  // namespace

bool reshape(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed) {
    if (!kRemembers) return false;
    if (!Reshape(m, items).run()) return false;
    changed = true;
    return true;
}

}  // namespace qb::draw_memory
