#include "platform/DrawListPatch.hpp"

#include "platform/DrawListPlace.hpp"

namespace qb::draw_memory {

// Out of line: a context made again is rarer than a node patched.
[[gnu::noinline]] bool enterObject(const GameObject& obj, Context& ctx, scene_walk::Elements& el) {
    return scene_walk::enterFrom(obj, ctx, el);
}

bool patch(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed) {
    const Context root;
    Placer placer(m);
    Node* nodes = m.nodes.data();
    const uint32_t count = static_cast<uint32_t>(m.nodes.size());
    for (uint32_t i = 0; i < count; ++i) {
        Node& n = nodes[i];
        if (!n.obj) {  // a hole (see reshape): what lies in it is not read
            i = n.end - 1;
            continue;
        }
        const Node* parent = n.parent == kNone ? nullptr : &nodes[n.parent];
        if (!patchNode(n, parent ? parent->ctx : root, parent && parent->moved, m.watches.data(), items,
                       m.scratch, changed))
            placer.redraw(n);
    }
    if (!placer.redrew) return true;
    // Parts started or stopped being drawn, or changed their sorting order: the items move.
    for (uint32_t i = 0; i < count; ++i) {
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
