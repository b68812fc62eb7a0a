#pragma once
// What a draw list remembers of one visited object (Node), of the values of its components that shape
// the walk's context (Watch), and the whole memory of one list (DrawListMemory). Used by the draw
// list's walk, patch and reshape only.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/DrawList.hpp"
#include "platform/DrawListParts.hpp"
#include "platform/SceneWalk.hpp"

namespace qb::draw_memory {

using draw_parts::Layout;
using scene_walk::Context;

// The web build walks the whole scene at every build and keeps no memory: there the memory's code (some
// 2 KB of the first load, gzip) bought nothing measurable in a browser's frames, whose time goes to the
// page's drawing. Natively (the headless driver, replays, tests) it pays.
#ifdef __EMSCRIPTEN__
constexpr bool kRemembers = false;
#else
constexpr bool kRemembers = true;
#endif

inline Vec2 sizeOf(const GameObject& obj) { return obj.rect() ? obj.rect()->size : Vec2{1, 1}; }

constexpr uint32_t kNone = UINT32_MAX;
/// Marks an item's place as one in DrawListMemory::aside (a reshape's new items, not yet placed).
constexpr uint32_t kAside = 0x80000000u;
enum Part { kImage, kText, kLine, kParts };

// An image's and a text's drawn values other than their strings lie together (Ui.hpp keeps them so):
// the same bytes draw the same item, whatever they hold (a NaN, a negative zero).
constexpr size_t kImageValueBytes =
        sizeof(Color) + sizeof(Image::Shape) + sizeof(float) + sizeof(Image::Fill) + sizeof(float);
constexpr size_t kTextValueBytes = sizeof(float) + sizeof(Color) + sizeof(Text::Align) + 4 * sizeof(bool);
constexpr size_t kTransformBytes = 3 * sizeof(Vec3), kRectValueBytes = 2 * sizeof(Vec2);
inline const void* valuesOf(const GameObject& o) { return &o.localPosition; }
inline const void* valuesOf(const RectTransform& r) { return &r.size; }
inline const void* valuesOf(const Image& i) { return &i.color; }
inline const void* valuesOf(const Text& t) { return &t.fontSize; }
inline size_t bytesBetween(const void* from, const void* to) {
    return static_cast<size_t>(static_cast<const char*>(to) - static_cast<const char*>(from));
}

// Whether a part is drawn in a context whose opacity is above zero.
inline bool drawsImage(const Image& i, const Context& ctx) {
    return i.color.a * ctx.alpha > 0 && (i.fillMethod == Image::Fill::None || i.fillAmount > 0);
}
inline bool drawsText(const Text& t, const Context& ctx) {
    return t.color.a * ctx.alpha > 0 && !t.text.empty();
}
inline bool drawsLine(const LineRenderer& l, const Context& ctx) {
    return l.material.color.a * ctx.alpha > 0 && l.positions.size() >= 2;
}

// The bytes of one component's values that shape the context (see forShapingValues), as last drawn,
// in whole words: a span starts on a word and ends within its component (a padding byte that differs
// only makes the object's context be made again).
struct Watch {
    static constexpr uint32_t kMaxWords = 5;
    const unsigned char* at = nullptr;
    uint32_t words = 0;
    uint32_t was[kMaxWords];
    bool same() const {
        for (uint32_t i = 0; i < words; ++i) {
            uint32_t now;
            std::memcpy(&now, at + 4 * i, 4);
            if (now != was[i]) return false;
        }
        return true;
    }
    void take() {
        for (uint32_t i = 0; i < words; ++i) std::memcpy(&was[i], at + 4 * i, 4);
    }
};

// Calls `watch(component, from, to)` with the span of the values of each enabled component of `obj`
// that shapes the context: each component's lie together, in the order they are declared.
template <class F>
void forShapingValues(const GameObject& obj, F watch) {
    for (auto& c : obj.components()) {
        const Component* comp = c.get();
        if (!comp->enabled() || !comp->alive()) continue;
        switch (comp->builtin()) {
            case Component::Builtin::CanvasGroup: {
                auto* g = static_cast<const CanvasGroup*>(comp);
                watch(g, &g->alpha, &g->blocksRaycasts + 1);
                break;
            }
            case Component::Builtin::Canvas: {
                auto* cv = static_cast<const Canvas*>(comp);
                watch(cv, &cv->overrideSorting, &cv->sortingOrder + 1);
                break;
            }
            case Component::Builtin::ClipRect: {
                auto* r = static_cast<const ClipRect*>(comp);
                watch(r, &r->centre, &r->size + 1);
                break;
            }
            case Component::Builtin::Button: {
                auto* b = static_cast<const Button*>(comp);
                watch(b, &b->interactable, &b->disabledTint + 1);
                break;
            }
            default:
                break;
        }
    }
}

// One visited object as the last build of a list saw it, in walk order. Its pointers stay valid while
// the shape of its subtree (GameObject::treeStamp) stays as it was: no object or component of it was
// destroyed.
struct Node {
    GameObject* obj = nullptr;   ///< null at a hole: the nodes up to `end` are of no object (see reshape)
    uint32_t parent = kNone;     ///< index of the parent's node; kNone at a root
    uint32_t end = 0;            ///< one past the last node of its subtree
    bool shapesContext = false;  ///< a canvas group, canvas, clip or button shapes the context
    bool moved = false;          ///< in this build its context changed, so its children's did too
    uint32_t watch = 0, watches = 0;  ///< its shaping components' values: DrawListMemory::watches
    // The transform as drawn (the object's position, angles and scale, its rectangle's size and
    // anchor: each lies together), compared byte for byte: the same bytes give the same matrix.
    unsigned char transform[kTransformBytes];
    const RectTransform* rect = nullptr;
    unsigned char rectValues[kRectValueBytes];
    const Image* image = nullptr;
    const Text* text = nullptr;
    const LineRenderer* line = nullptr;
    uint32_t item[kParts] = {kNone, kNone, kNone};  ///< each part's item in the list; kNone: not drawn
    Context ctx;
    // The drawn values of a drawn image and text besides their strings, as drawn (see imageValues).
    unsigned char imageValues[kImageValueBytes];
    unsigned char textValues[kTextValueBytes];

    bool sameTransform() const {
        return std::memcmp(transform, valuesOf(*obj), kTransformBytes) == 0 &&
               (!rect || std::memcmp(rectValues, valuesOf(*rect), kRectValueBytes) == 0);
    }
    void takeTransform() {
        std::memcpy(transform, valuesOf(*obj), kTransformBytes);
        if (rect) std::memcpy(rectValues, valuesOf(*rect), kRectValueBytes);
    }
    /// Whether the part is drawn in this context, and in which sorting order.
    bool draws(Part p) const {
        if (ctx.alpha <= 0) return false;
        if (p == kImage) return image && drawsImage(*image, ctx);
        if (p == kText) return text && drawsText(*text, ctx);
        return line && drawsLine(*line, ctx);
    }
    int order(Part p) const { return p == kLine ? line->sortingOrder : ctx.sortOrder; }
    /// Writes the part's item and keeps the values it was written from.
    void write(Part p, DrawItem& d) {
        if (p == kImage) {
            draw_parts::writeImage(d, *image, sizeOf(*obj), ctx);
            std::memcpy(imageValues, valuesOf(*image), kImageValueBytes);
        }
        if (p == kText) {
            draw_parts::writeText(d, *text, sizeOf(*obj), ctx);
            std::memcpy(textValues, valuesOf(*text), kTextValueBytes);
        }
        if (p == kLine) draw_parts::writeLine(d, *line, ctx);
        draw_parts::writeCommon(d, *obj, ctx, order(p));
    }
};
static_assert(std::is_trivially_copyable_v<Node>);

}  // namespace qb::draw_memory

namespace qb {

struct DrawListMemory {
    draw_memory::Layout layout;
    std::vector<draw_memory::Node> nodes;
    std::vector<draw_memory::Watch> watches;
    std::string scratch;  ///< a two-line text broken as drawn, to compare
    bool valid = false;
    // What the list was built from and into; the next build redoes only what changed when all agree.
    uint64_t sceneVersion = 0;
    uint64_t lastWhole = 0;  ///< the whole scene's shape at the last build, kept or not
    float textScale = 0;
    const DrawItem* data = nullptr;
    size_t size = 0;
    uint64_t builds = 0, wholeWalks = 0, reshapes = 0, relayouts = 0;
    // A reshape's own: the notes it takes (swapped with `nodes` and `watches` once it is done), the
    // items of the subtrees it walks again, and where each item of the new list comes from.
    std::vector<draw_memory::Node> nextNodes;
    std::vector<draw_memory::Watch> nextWatches;
    std::vector<DrawItem> aside;
    std::vector<uint32_t> source;
    /// A sorting order of the new list: where its items start and how many there are.
    struct LayerNote {
        int order;
        uint32_t start, count;
    };
    std::vector<LayerNote> layers;
    /// A drawn part of the new list, in walk order: its sorting order, its item's place in the old list
    /// (or aside), which node's part it is (3 * node + part), and the place it was given.
    struct PartNote {
        int order;
        uint32_t from, part, to;
    };
    std::vector<PartNote> parts;
    /// Nodes in holes, left by reshapes (never fewer than there are): once many, the next build walks
    /// the whole scene.
    uint32_t holes = 0;
};

}  // namespace qb
