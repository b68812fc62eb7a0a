#include "platform/DrawListPatch.hpp"

namespace qb::draw_memory {

// Out of line: a context made again is rarer than a node patched.
[[gnu::noinline]] bool enterObject(const GameObject& obj, Context& ctx, scene_walk::Elements& el) {
    return scene_walk::enterFrom(obj, ctx, el);
}

bool patch(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed) {
    const Context root;
    Node* nodes = m.nodes.data();
    for (size_t i = 0, count = m.nodes.size(); i < count; ++i) {
        Node& n = nodes[i];
        if (!n.obj) {  // a hole (see reshape): what lies in it is not read
            i = n.end - 1;
            continue;
        }
        const Node* parent = n.parent == kNone ? nullptr : &nodes[n.parent];
        if (!patchNode(n, parent ? parent->ctx : root, parent && parent->moved, m.watches.data(), items,
                       m.scratch, changed))
            return false;
    }
    return true;
}

}  // namespace qb::draw_memory
