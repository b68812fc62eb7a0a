#include "platform/DrawListPatch.hpp"

#include "platform/DrawListPlace.hpp"

namespace qb::draw_memory {

// Out of line: a context made again is rarer than a node patched.
[[gnu::noinline]] bool enterObject(const GameObject& obj, Context& ctx, scene_walk::Elements& el) {
    return scene_walk::enterFrom(obj, ctx, el);
}

namespace {

// Patches the nodes from `from` on; returns the first whose parts no longer hold their places (the
// count of nodes when none). `kHoles`: the nodes may hold holes (most lists have none).
template <bool kHoles>
uint32_t patchFrom(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed, uint32_t from) {
    const Context root;
    Node* nodes = m.nodes.data();
    Watch* watches = m.watches.data();
    const uint32_t count = static_cast<uint32_t>(m.nodes.size());
    for (uint32_t i = from; i < count; ++i) {
        Node& n = nodes[i];
        if (kHoles && !n.obj) {  // a hole (see reshape): what lies in it is not read
            i = n.end - 1;
            continue;
        }
        const Node* parent = n.parent == kNone ? nullptr : &nodes[n.parent];
        if (!patchNode(n, parent ? parent->ctx : root, parent && parent->moved, watches, items, m.scratch,
                       changed))
            return i;
    }
    return count;
}

uint32_t patchUntil(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed, uint32_t from) {
    return m.holes ? patchFrom<true>(m, items, changed, from) : patchFrom<false>(m, items, changed, from);
}

}  // namespace

bool patch(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed) {
    const uint32_t count = static_cast<uint32_t>(m.nodes.size());
    uint32_t i = patchUntil(m, items, changed, 0);
    if (i == count) return true;
    // Parts started or stopped being drawn, or changed their sorting order: they are drawn again
    // aside, and the items move.
    Placer placer(m);
    for (; i < count; i = patchUntil(m, items, changed, i + 1)) placer.redraw(m.nodes[i]);
    Node* nodes = m.nodes.data();
    for (i = 0; i < count; ++i) {
        if (!nodes[i].obj) {
            i = nodes[i].end - 1;
            continue;
        }
        placer.take(nodes[i], i);
    }
    placer.place(items);
    changed = true;
    return true;
}

}  // namespace qb::draw_memory
