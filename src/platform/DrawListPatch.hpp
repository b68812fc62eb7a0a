#pragma once
// The builds of a draw list that start from its memory: the patch, between two changes of the scene's
// shape, and the reshape, after changes of the shape of some subtrees. Both write again only the items
// of objects whose values changed (or whose parents' did); patchNode() is their common step.
#include <string>
#include <vector>

#include "platform/DrawListNode.hpp"

namespace qb::draw_memory {

// Whether the text as drawn is the item's (a two-line text is compared broken, as drawn).
inline bool sameText(const std::string& drawn, const Text& t, std::string& scratch) {
    if (!t.twoLines) return drawn == t.text;
    scratch = t.text;
    Text::breakInTwo(scratch);
    return drawn == scratch;
}
// Whether writing the line again in the same context would leave its item as it is.
inline bool sameLine(const DrawItem& d, const LineRenderer& l, const Context& ctx) {
    if (d.color != draw_parts::tinted(l.material.color.withAlpha(l.material.color.a * ctx.alpha), ctx.tint) ||
        d.width != l.width || d.roundCaps != (l.numCapVertices > 0) || d.points.size() != l.positions.size())
        return false;
    for (size_t i = 0; i < d.points.size(); ++i) {
        const Vec3 p = l.positions[i];
        if (d.points[i] != (l.useWorldSpace ? p.xy() : ctx.matrix.apply(p.xy()))) return false;
    }
    return true;
}
// Field by field: the padding between them is not part of a context.
inline bool sameContext(const Context& a, const Context& b) {
    return a.matrix == b.matrix && a.alpha == b.alpha && a.tint == b.tint && a.sortOrder == b.sortOrder &&
           a.blocksRaycasts == b.blocksRaycasts && a.clipped == b.clipped && a.clipMin == b.clipMin &&
           a.clipMax == b.clipMax;
}

/// The walk's step, for a node whose context is made again (`ctx` comes in as the parent's context).
bool enterObject(const GameObject& obj, Context& ctx, scene_walk::Elements& el);

/// Brings the node `n` of an object whose shape is as it was up to date below the context `above` of
/// its parent, whose node is already so (`parentMoved`: that context changed in this build): its
/// context and the items of its parts, at their places in `items`, written again where they changed.
/// False when a part starts or stops being drawn or changes its sorting order: the items' places no
/// longer hold, and the caller draws the node's parts again (Placer::redraw) and moves the items.
[[gnu::always_inline]] inline bool patchNode(Node& n, const Context& above, bool parentMoved, Watch* watches,
                                             std::vector<DrawItem>& items, std::string& scratch,
                                             bool& changed) {
    bool moved = parentMoved || !n.sameTransform();
    if (moved) n.takeTransform();
    // A context that a canvas group, canvas, clip or button shapes is made again and compared when
    // the values of one of them changed (a board has such components in every block).
    if (n.shapesContext) {
        Watch* w = watches + n.watch;
        bool same = !moved;
        for (uint32_t i = 0; same && i < n.watches; ++i) same = w[i].same();
        if (!same) {
            Context ctx = above;
            scene_walk::Elements el;
            enterObject(*n.obj, ctx, el);
            if (moved || !sameContext(ctx, n.ctx)) moved = true;
            n.ctx = ctx;
            for (uint32_t i = 0; i < n.watches; ++i) w[i].take();
        }
    } else if (moved) {
        n.ctx = above;  // what enter() makes of an object that changes only the matrix
        n.ctx.matrix = above.matrix * scene_walk::localMatrix(*n.obj);
    }
    n.moved = moved;
    // In an unchanged context a part drawn before is drawn again as it was when its values are
    // as they were; one not drawn stays so unless it would be drawn now.
    bool dirty = moved;
    if (!dirty && n.image) {
        if (n.item[kImage] == kNone) {
            if (n.draws(kImage)) return false;
        } else {
            dirty = std::memcmp(n.imageValues, valuesOf(*n.image), kImageValueBytes) != 0 ||
                    items[n.item[kImage]].picture != n.image->sprite;
        }
    }
    if (!dirty && n.text) {
        if (n.item[kText] == kNone) {
            if (n.draws(kText)) return false;
        } else {
            dirty = std::memcmp(n.textValues, valuesOf(*n.text), kTextValueBytes) != 0 ||
                    !sameText(items[n.item[kText]].text, *n.text, scratch);
        }
    }
    if (!dirty && n.line) {
        if (n.item[kLine] == kNone) {
            if (n.draws(kLine)) return false;
        } else {
            const DrawItem& d = items[n.item[kLine]];
            if (d.sortOrder != n.line->sortingOrder) return false;
            dirty = !sameLine(d, *n.line, n.ctx);
        }
    }
    if (!dirty) return true;
    for (int p = 0; p < kParts; ++p) {
        const Part part = static_cast<Part>(p);
        const bool draws = n.draws(part);
        if (draws != (n.item[p] != kNone)) return false;
        if (!draws) continue;
        DrawItem& d = items[n.item[p]];
        if (d.sortOrder != n.order(part)) return false;
        n.write(part, d);
    }
    changed = true;
    return true;
}

/// The build between two changes of the scene's shape: the same objects in the same order, so each
/// item stays in its place unless a part started or stopped being drawn or changed its sorting order.
/// True: it always makes the list.
bool patch(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed);

/// The build after changes of the shape of some subtrees (none of the whole scene): those are walked
/// again, the others patched, and the items moved to their new places. False when the memory does not
/// match the scene (not expected): the caller walks the whole scene.
bool reshape(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed);

}  // namespace qb::draw_memory
