/*
 * Walks active, living objects depth first, parents before children, and writes a draw item for
 * each image, text and line that draws. The context worked out at an object is handed down to its
 * children. A whole walk asks the layout for places in the shared item list; a subtree walk
 * appends to a side list and marks each place with kAside. When notes are kept, each visited
 * object also becomes a node with its context, its item places and the raw values drawn, which
 * later builds patch or move instead of walking again.
 */
#include "platform/DrawListWalk.hpp"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/Assert.hpp"
#include "platform/Engine.hpp"

namespace qb::draw_memory {

using namespace draw_parts;

void WholeWalk::run() {
    layout_.begin();
    // Notes are written over those of the last walk that took them, which spares making each anew
    // (a walk without notes leaves them, unused, for the next one).
    notes_.nodeCount = notes_.watchCount = 0;
    const Context root;
    for (auto& r : Engine::get().roots())
        if (r->activeInHierarchy() && r->alive()) {
            if (kRemembers && remember_)
                object<true, false>(*r, root, kNone);
            else
                object<false, false>(*r, root, kNone);
        }
    if (!layout_.fitted()) layout_.rearrange(items_);
    if (!(kRemembers && remember_)) return;
    // Must come before the loop below: nodes left from a longer earlier walk would otherwise have
    // their old places shifted too.
    notes_.trim();
    // Most items share their order with the one before or the one before that (a board's blocks
    // alternate between their faces' order and their digits').
    int order[2] = {INT_MIN, INT_MIN};
    uint32_t start[2] = {0, 0};
    for (Node& n : notes_.nodes)
        for (int p = 0; p < kParts; ++p)
            if (n.item[p] != kNone) {
                const int o = n.order(static_cast<Part>(p));
                // With orders 0, 1, 0, 1 the first two nodes each look up a start; at the third
                // the swap brings order 0 and its start back to the front, so no lookup is needed.
                if (o != order[0]) {
                    std::swap(order[0], order[1]);
                    std::swap(start[0], start[1]);
                    if (o != order[0]) start[0] = layout_.start(order[0] = o);
                }
                n.item[p] += start[0];  // from its place within its order
            }
}

// The counts are not reset here, so calls in a row append their nodes and items; Reshape zeroes
// the node count before each run of such calls.
void WholeWalk::subtree(GameObject& obj, const Context& parent, uint32_t parentNode,
                        std::vector<DrawItem>& aside, uint32_t& asideCount) {
    aside_ = &aside;
    asideCount_ = &asideCount;
    if constexpr (kRemembers) object<true, true>(obj, parent, parentNode);
}

// The reference holds only until the next call, which may grow the list, so each item is written
// in full before another slot is asked for.
template <bool kAsides>
DrawItem& WholeWalk::slot(int order, uint32_t& place) {
    if constexpr (kAsides) {
        const uint32_t k = (*asideCount_)++;
        place = kAside | k;
        if (k == aside_->size()) aside_->emplace_back();
        return (*aside_)[k];
    } else {
        return layout_.slot(order, items_, place);
    }
}

// Without notes this is the plain walk: the context and elements stay on the stack, and no node is
// made (two copies of the walk, each with the step inlined, as it runs once per object per build).
// `obj` is active.
template <bool kRemember, bool kAsides>
void WholeWalk::object(GameObject& obj, const Context& parent, uint32_t parentNode) {
    Context ctx = parent;
    scene_walk::Elements el;
    const bool shapes = scene_walk::enterFromInline(obj, ctx, el);
    uint32_t item[kParts] = {kNone, kNone, kNone};
    // An object with no alpha gets no items, but it is still noted and its children are still
    // walked.
    if (ctx.alpha > 0) {
        if (const Image* img = el.image; img && drawsImage(*img, ctx)) {
            DrawItem& d = slot<kAsides>(ctx.sortOrder, item[kImage]);
            writeImage(d, *img, sizeOf(obj), ctx);
            writeCommon(d, obj, ctx, ctx.sortOrder);
        }
        if (const Text* t = el.text; t && drawsText(*t, ctx)) {
            DrawItem& d = slot<kAsides>(ctx.sortOrder, item[kText]);
            writeText(d, *t, sizeOf(obj), ctx);
            writeCommon(d, obj, ctx, ctx.sortOrder);
        }
        if (const LineRenderer* l = el.line; l && drawsLine(*l, ctx)) {
            // A line is placed by its own sorting order, not by the one in the context.
            DrawItem& d = slot<kAsides>(l->sortingOrder, item[kLine]);
            writeLine(d, *l, ctx);
            writeCommon(d, obj, ctx, l->sortingOrder);
        }
    }
    // Noted before the children, which need this index as their parent.
    const uint32_t me = kRemember ? note(obj, ctx, el, shapes, item, parentNode) : kNone;
    for (auto& ch : obj.children())
        if (ch->activeInHierarchy() && ch->alive()) object<kRemember, kAsides>(*ch, ctx, me);
    // Looked up again by index because noting the children may have moved the vector. Node 4 with
    // two leaf children at 5 and 6 gets end 7, one past its subtree.
    if constexpr (kRemember) notes_.nodes[me].end = notes_.nodeCount;
}

// Nodes and watches may be reused storage holding another object's values, so the fields are set
// anew here, except `end`, which the caller fills once the subtree is walked.
[[gnu::noinline]] uint32_t WholeWalk::note(GameObject& obj, const Context& ctx,
                                           const scene_walk::Elements& el, bool shapes, const uint32_t* item,
                                           uint32_t parentNode) {
    std::vector<Node>& nodes = notes_.nodes;
    std::vector<Watch>& watches = notes_.watches;
    if (notes_.nodeCount == nodes.size()) nodes.emplace_back();
    Node& n = nodes[notes_.nodeCount];
    n.obj = &obj;
    n.parent = parentNode;
    n.shapesContext = shapes;
    n.moved = false;
    n.image = el.image;
    n.text = el.text;
    n.line = el.line;
    n.ctx = ctx;
    std::copy(item, item + kParts, n.item);
    n.rect = obj.rect();
    n.takeTransform();
    n.watch = notes_.watchCount;
    if (shapes)
        forShapingValues(obj, [&]([[maybe_unused]] const auto* comp, const void* from, const void* to) {
            if (notes_.watchCount == watches.size()) watches.emplace_back();
            Watch& w = watches[notes_.watchCount++];
            w.at = static_cast<const unsigned char*>(from);
            // Rounded up to whole 4-byte words: 5 bytes take 2 words. The last word may thus reach
            // past `to`, hence the check below that it stays inside the component.
            w.words = static_cast<uint32_t>((bytesBetween(from, to) + 3) / 4);
            QB_ASSERT(w.words <= Watch::kMaxWords && reinterpret_cast<uintptr_t>(from) % 4 == 0 &&
                      w.at + 4 * w.words <= reinterpret_cast<const unsigned char*>(comp) + sizeof(*comp) &&
                      "a component's shaping values no longer fit their note");
            w.take();
        });
    n.watches = notes_.watchCount - n.watch;
    // These values are copied as single blocks of bytes, so a field moved out of its block would
    // go unnoticed without this check.
    QB_ASSERT(bytesBetween(&obj.localPosition, &obj.localScale + 1) == kTransformBytes &&
              (!n.rect || bytesBetween(&n.rect->size, &n.rect->anchor + 1) == kRectValueBytes) &&
              (!n.image || bytesBetween(&n.image->color, &n.image->fillAmount + 1) == kImageValueBytes) &&
              (!n.text || bytesBetween(&n.text->fontSize, &n.text->twoLines + 1) == kTextValueBytes) &&
              "the drawn values of a transform, an image or a text no longer lie together");
    // Copied only for a part that drew; otherwise the node may keep old bytes, and a place of
    // kNone tells that they mean nothing.
    if (item[kImage] != kNone) std::memcpy(n.imageValues, valuesOf(*n.image), kImageValueBytes);
    if (item[kText] != kNone) std::memcpy(n.textValues, valuesOf(*n.text), kTextValueBytes);
    return notes_.nodeCount++;
}

}  // namespace qb::draw_memory
