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
#include "platform/DrawListPlace.hpp"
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
          oldEnd_(static_cast<uint32_t>(m.nodes.size())),
          placer_(m) {}

    bool run() {
        if (!children(Engine::get().roots(), kNone, 0, oldEnd_)) return false;
        m_.nodes.resize(out_);
        m_.nextWatches.resize(fresh_.watchCount);
        m_.watches.swap(m_.nextWatches);
        m_.holes = holes_;
        placer_.place(items_);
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
        uint32_t run = j;      // the old subtrees from `run` to `j` are kept, and taken together
        bool walking = false;  // children walked again, one after another, wait to be placed
        for (auto& up : kids) {
            GameObject& ch = *up;
            // Its stamps and activation lie together; one destroyed since has a new stamp.
            if (!ch.activeInHierarchy() || (ch.shapeStamp() > old_ && !ch.alive())) continue;
            if (ch.shapeStamp() > old_) {
                if (!walking) {
                    if (run != j && !keep(run, j, parent)) return false;
                    while (j < to && !old(j).obj) j = old(j).end;  // holes are room for them
                    run = j;
                    fresh_.nodeCount = 0;
                    walking = true;
                }
                walk_.subtree(ch, contextOf(parent), kNone, m_.aside, placer_.asideCount);
                continue;
            }
            if (walking) {
                placeWalked(parent, j);
                walking = false;
                run = j;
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
        if (walking) placeWalked(parent, j);
        if (run != j && !keep(run, j, parent)) return false;
        skipTo(to);
        return true;
    }

    /// Places the nodes of the children walked again (below `parent`, each from kNone) before the old
    /// node `next`: all at once, so that they make room once.
    void placeWalked(uint32_t parent, uint32_t next) {
        const uint32_t count = fresh_.nodeCount, base = out_;
        room(count, next);
        Node* nodes = m_.nodes.data();
        std::copy(m_.nextNodes.data(), m_.nextNodes.data() + count, nodes + base);
        for (uint32_t i = base; i < base + count; ++i) {
            Node& n = nodes[i];
            n.parent = n.parent == kNone ? parent : n.parent + base;
            n.end += base;
            placer_.take(n, i);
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
                placer_.redraw(n);
            placer_.take(n, i);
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

    DrawListMemory& m_;
    std::vector<DrawItem>& items_;
    Notes fresh_;  ///< the nodes of a subtree walked again, and every new watch
    WholeWalk walk_;
    const uint64_t old_;
    uint32_t out_ = 0;    ///< the new nodes so far
    uint32_t shift_ = 0;  ///< how far the old nodes not yet read have moved back
    uint32_t oldEnd_;     ///< where the old nodes end, as they lie
    uint32_t holes_ = 0;  ///< nodes in holes
    Placer placer_;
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
