#include "platform/DrawList.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "platform/Assert.hpp"
#include "platform/DrawListParts.hpp"
#include "platform/SceneVersion.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/Screen.hpp"

namespace qb {

bool DrawItem::operator==(const DrawItem& o) const {
    return kind == o.kind && sortOrder == o.sortOrder && transform == o.transform && size == o.size &&
           color == o.color && cornerRadius == o.cornerRadius && fill == o.fill &&
           fillAmount == o.fillAmount && picture == o.picture && text == o.text && fontSize == o.fontSize &&
           align == o.align && bold == o.bold && autoShrink == o.autoShrink && points == o.points &&
           width == o.width && roundCaps == o.roundCaps && clipped == o.clipped &&
           (!clipped || (clipMin == o.clipMin && clipMax == o.clipMax));
}

namespace {

using namespace draw_parts;

Vec2 sizeOf(const GameObject& obj) { return obj.rect() ? obj.rect()->size : Vec2{1, 1}; }

constexpr uint32_t kNone = UINT32_MAX;
enum Part { kImage, kText, kLine, kParts };

// An image's and a text's drawn values other than their strings lie together (Ui.hpp keeps them so):
// the same bytes draw the same item, whatever they hold (a NaN, a negative zero).
constexpr size_t kImageValueBytes =
        sizeof(Color) + sizeof(Image::Shape) + sizeof(float) + sizeof(Image::Fill) + sizeof(float);
constexpr size_t kTextValueBytes = sizeof(float) + sizeof(Color) + sizeof(Text::Align) + 4 * sizeof(bool);
constexpr size_t kTransformBytes = 3 * sizeof(Vec3), kRectValueBytes = 2 * sizeof(Vec2);
const void* valuesOf(const GameObject& o) { return &o.localPosition; }
const void* valuesOf(const RectTransform& r) { return &r.size; }
const void* valuesOf(const Image& i) { return &i.color; }
const void* valuesOf(const Text& t) { return &t.fontSize; }
[[maybe_unused]] size_t bytesBetween(const void* from, const void* to) {
    return static_cast<size_t>(static_cast<const char*>(to) - static_cast<const char*>(from));
}

// Whether a part is drawn in a context whose opacity is above zero.
bool drawsImage(const Image& i, const scene_walk::Context& ctx) {
    return i.color.a * ctx.alpha > 0 && (i.fillMethod == Image::Fill::None || i.fillAmount > 0);
}
bool drawsText(const Text& t, const scene_walk::Context& ctx) {
    return t.color.a * ctx.alpha > 0 && !t.text.empty();
}
bool drawsLine(const LineRenderer& l, const scene_walk::Context& ctx) {
    return l.material.color.a * ctx.alpha > 0 && l.positions.size() >= 2;
}

// The walk's step, for the patch (`ctx` comes in as the parent's context).
[[gnu::noinline]] bool enterObject(const GameObject& obj, scene_walk::Context& ctx,
                                   scene_walk::Elements& el) {
    return scene_walk::enterFrom(obj, ctx, el);
}

// The web build walks the whole scene at every build and keeps no memory: there the memory's code (some
// 2 KB of the first load, gzip) bought nothing measurable in a browser's frames, whose time goes to the
// page's drawing. Natively (the headless driver, replays, tests) it pays.
#ifdef __EMSCRIPTEN__
constexpr bool kRemembers = false;
#else
constexpr bool kRemembers = true;
#endif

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
// the scene's shape (scene_version) stays as it was: no object or component of it was destroyed.
struct Node {
    GameObject* obj = nullptr;
    uint32_t parent = kNone;          ///< index of the parent's node; kNone at a root
    bool shapesContext = false;       ///< a canvas group, canvas, clip or button shapes the context
    bool moved = false;               ///< in this build its context changed, so its children's did too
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
    scene_walk::Context ctx;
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
            writeImage(d, *image, sizeOf(*obj), ctx);
            std::memcpy(imageValues, valuesOf(*image), kImageValueBytes);
        }
        if (p == kText) {
            writeText(d, *text, sizeOf(*obj), ctx);
            std::memcpy(textValues, valuesOf(*text), kTextValueBytes);
        }
        if (p == kLine) writeLine(d, *line, ctx);
        writeCommon(d, *obj, ctx, order(p));
    }
};
static_assert(std::is_trivially_copyable_v<Node>);

// Whether the text as drawn is the item's (a two-line text is compared broken, as drawn).
bool sameText(const std::string& drawn, const Text& t, std::string& scratch) {
    if (!t.twoLines) return drawn == t.text;
    scratch = t.text;
    Text::breakInTwo(scratch);
    return drawn == scratch;
}
// Whether writing the line again in the same context would leave its item as it is.
bool sameLine(const DrawItem& d, const LineRenderer& l, const scene_walk::Context& ctx) {
    if (d.color != tinted(l.material.color.withAlpha(l.material.color.a * ctx.alpha), ctx.tint) ||
        d.width != l.width || d.roundCaps != (l.numCapVertices > 0) || d.points.size() != l.positions.size())
        return false;
    for (size_t i = 0; i < d.points.size(); ++i) {
        const Vec3 p = l.positions[i];
        if (d.points[i] != (l.useWorldSpace ? p.xy() : ctx.matrix.apply(p.xy()))) return false;
    }
    return true;
}

// Field by field: the padding between them is not part of a context.
bool sameContext(const scene_walk::Context& a, const scene_walk::Context& b) {
    return a.matrix == b.matrix && a.alpha == b.alpha && a.tint == b.tint && a.sortOrder == b.sortOrder &&
           a.blocksRaycasts == b.blocksRaycasts && a.clipped == b.clipped && a.clipMin == b.clipMin &&
           a.clipMax == b.clipMax;
}

}  // namespace

struct DrawListMemory {
    Layout layout;
    std::vector<Node> nodes;
    std::vector<Watch> watches;
    std::string scratch;  ///< a two-line text broken as drawn, to compare
    bool valid = false;
    // What the list was built from and into; the next build redoes only what changed when all agree.
    uint64_t sceneVersion = 0;
    uint64_t lastVersion = 0;  ///< the scene's shape at the last build, kept or not
    float textScale = 0;
    const DrawItem* data = nullptr;
    size_t size = 0;
    uint64_t builds = 0, wholeWalks = 0;
};

DrawListCache::DrawListCache() = default;
DrawListCache::DrawListCache(const DrawListCache&) {}
DrawListCache::DrawListCache(DrawListCache&&) noexcept = default;
DrawListCache& DrawListCache::operator=(const DrawListCache& o) {
    if (this != &o) memory_.reset();
    return *this;
}
DrawListCache& DrawListCache::operator=(DrawListCache&&) noexcept = default;
DrawListCache::~DrawListCache() = default;
uint64_t DrawListCache::builds() const { return memory_ ? memory_->builds : 0; }
uint64_t DrawListCache::wholeWalks() const { return memory_ ? memory_->wholeWalks : 0; }
DrawListMemory& DrawListCache::make() {
    if (!memory_) memory_ = std::make_unique<DrawListMemory>();
    return *memory_;
}

namespace {

// The walk of the whole scene: every item written into the place the layout gives it, each visited
// object remembered (in `nodes`) for the next build.
class WholeWalk {
public:
    /// `remember`: keep a node of every visited object (otherwise `nodes` is left as it was, unused).
    WholeWalk(Layout& layout, std::vector<DrawItem>& items, std::vector<Node>& nodes,
              std::vector<Watch>& watches, bool remember)
        : layout_(layout), items_(items), nodes_(nodes), watches_(watches), remember_(remember) {}

    void run() {
        layout_.begin();
        // Notes are written over those of the last walk that took them, which spares making each anew
        // (a walk without notes leaves them, unused, for the next one).
        nodeCount_ = watchCount_ = 0;
        const scene_walk::Context root;
        for (auto& r : Engine::get().roots())
            if (r->activeInHierarchy() && r->alive()) {
                if (kRemembers && remember_)
                    object<true>(*r, root, kNone);
                else
                    object<false>(*r, root, kNone);
            }
        if (!layout_.fitted()) layout_.rearrange(items_);
        if (!(kRemembers && remember_)) return;
        nodes_.resize(nodeCount_);
        watches_.resize(watchCount_);
        // Most items share their order with the one before or the one before that (a board's blocks
        // alternate between their faces' order and their digits').
        int order[2] = {INT_MIN, INT_MIN};
        uint32_t start[2] = {0, 0};
        for (Node& n : nodes_)
            for (int p = 0; p < kParts; ++p)
                if (n.item[p] != kNone) {
                    const int o = n.order(static_cast<Part>(p));
                    if (o != order[0]) {
                        std::swap(order[0], order[1]);
                        std::swap(start[0], start[1]);
                        if (o != order[0]) start[0] = layout_.start(order[0] = o);
                    }
                    n.item[p] += start[0];  // from its place within its order
                }
    }

private:
    // Without notes this is the plain walk: the context and elements stay on the stack, and no node is
    // made (two copies of the walk, each with the step inlined, as it runs once per object per build).
    // `obj` is active.
    template <bool kRemember>
    void object(GameObject& obj, const scene_walk::Context& parent, uint32_t parentNode) {
        scene_walk::Context ctx = parent;
        scene_walk::Elements el;
        const bool shapes = scene_walk::enterFromInline(obj, ctx, el);
        uint32_t item[kParts] = {kNone, kNone, kNone};
        if (ctx.alpha > 0) {
            if (const Image* img = el.image; img && drawsImage(*img, ctx)) {
                DrawItem& d = layout_.slot(ctx.sortOrder, items_, item[kImage]);
                writeImage(d, *img, sizeOf(obj), ctx);
                writeCommon(d, obj, ctx, ctx.sortOrder);
            }
            if (const Text* t = el.text; t && drawsText(*t, ctx)) {
                DrawItem& d = layout_.slot(ctx.sortOrder, items_, item[kText]);
                writeText(d, *t, sizeOf(obj), ctx);
                writeCommon(d, obj, ctx, ctx.sortOrder);
            }
            if (const LineRenderer* l = el.line; l && drawsLine(*l, ctx)) {
                DrawItem& d = layout_.slot(l->sortingOrder, items_, item[kLine]);
                writeLine(d, *l, ctx);
                writeCommon(d, obj, ctx, l->sortingOrder);
            }
        }
        const uint32_t me = kRemember ? note(obj, ctx, el, shapes, item, parentNode) : kNone;
        for (auto& ch : obj.children())
            if (ch->activeInHierarchy() && ch->alive()) object<kRemember>(*ch, ctx, me);
    }
    [[gnu::noinline]] uint32_t note(GameObject& obj, const scene_walk::Context& ctx,
                                    const scene_walk::Elements& el, bool shapes, const uint32_t* item,
                                    uint32_t parentNode) {
        if (nodeCount_ == nodes_.size()) nodes_.emplace_back();
        Node& n = nodes_[nodeCount_];
        n.obj = &obj;
        n.parent = parentNode;
        n.shapesContext = shapes;
        n.image = el.image;
        n.text = el.text;
        n.line = el.line;
        n.ctx = ctx;
        std::copy(item, item + kParts, n.item);
        n.rect = obj.rect();
        n.takeTransform();
        n.watch = watchCount_;
        if (shapes)
            forShapingValues(obj, [&]([[maybe_unused]] const auto* comp, const void* from, const void* to) {
                if (watchCount_ == watches_.size()) watches_.emplace_back();
                Watch& w = watches_[watchCount_++];
                w.at = static_cast<const unsigned char*>(from);
                w.words = static_cast<uint32_t>((bytesBetween(from, to) + 3) / 4);
                QB_ASSERT(w.words <= Watch::kMaxWords && reinterpret_cast<uintptr_t>(from) % 4 == 0 &&
                          w.at + 4 * w.words <=
                                  reinterpret_cast<const unsigned char*>(comp) + sizeof(*comp) &&
                          "a component's shaping values no longer fit their note");
                w.take();
            });
        n.watches = watchCount_ - n.watch;
        QB_ASSERT(bytesBetween(&obj.localPosition, &obj.localScale + 1) == kTransformBytes &&
                  (!n.rect || bytesBetween(&n.rect->size, &n.rect->anchor + 1) == kRectValueBytes) &&
                  (!n.image || bytesBetween(&n.image->color, &n.image->fillAmount + 1) == kImageValueBytes) &&
                  (!n.text || bytesBetween(&n.text->fontSize, &n.text->twoLines + 1) == kTextValueBytes) &&
                  "the drawn values of a transform, an image or a text no longer lie together");
        if (item[kImage] != kNone) std::memcpy(n.imageValues, valuesOf(*n.image), kImageValueBytes);
        if (item[kText] != kNone) std::memcpy(n.textValues, valuesOf(*n.text), kTextValueBytes);
        return nodeCount_++;
    }

    Layout& layout_;
    std::vector<DrawItem>& items_;
    std::vector<Node>& nodes_;
    std::vector<Watch>& watches_;
    uint32_t nodeCount_ = 0, watchCount_ = 0;  ///< the notes taken by this walk
    const bool remember_;
};

// The build between two changes of the scene's shape: the same objects in the same order with the
// same parts, so each item stays in its place and only those of objects whose values changed (or whose
// parents' did) are written again. False when a part starts or stops being drawn or changes its
// sorting order: the caller walks the whole scene, which writes every item again.
bool patch(DrawListMemory& m, std::vector<DrawItem>& items, bool& changed) {
    const scene_walk::Context root;
    for (Node& n : m.nodes) {
        const Node* parent = n.parent == kNone ? nullptr : &m.nodes[n.parent];
        const scene_walk::Context& above = parent ? parent->ctx : root;
        bool moved = (parent && parent->moved) || !n.sameTransform();
        if (moved) n.takeTransform();
        // A context that a canvas group, canvas, clip or button shapes is made again and compared when
        // the values of one of them changed (a board has such components in every block).
        if (n.shapesContext) {
            Watch* w = m.watches.data() + n.watch;
            bool same = !moved;
            for (uint32_t i = 0; same && i < n.watches; ++i) same = w[i].same();
            if (!same) {
                scene_walk::Context ctx = above;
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
                        !sameText(items[n.item[kText]].text, *n.text, m.scratch);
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
        if (!dirty) continue;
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
    }
    return true;
}

}  // namespace

bool buildDrawList(DrawList& out) {
    DrawListMemory& m = out.cache.make();
    if constexpr (!kRemembers) {
        out.items.resize(m.layout.size());
        WholeWalk(m.layout, out.items, m.nodes, m.watches, false).run();
        return true;
    }
    const float textScale = screen::textScale();
    const uint64_t version = scene_version::current();
    // A scene whose shape changed since the last build is walked without taking notes: it often
    // changes again in the next frame (a merge's lift, its flights). The notes are taken once the
    // shape has kept for a frame, and the frames after it are patched.
    const bool remember = kRemembers && (m.builds == 0 || m.lastVersion == version);
    m.lastVersion = version;
    bool changed = false;
    ++m.builds;
    if (kRemembers && m.valid && m.sceneVersion == version && m.textScale == textScale &&
        m.data == out.items.data() && m.size == out.items.size() && patch(m, out.items, changed)) {
#ifndef NDEBUG
        DrawList whole;
        buildWholeDrawList(whole);
        QB_ASSERT(whole.items == out.items && "a change the draw list's memory missed");
#endif
        return changed;
    }
    // The layout was made for this list at its own size; a list the caller changed gets that size back
    // before the layout is trusted.
    out.items.resize(m.layout.size());
    WholeWalk(m.layout, out.items, m.nodes, m.watches, remember).run();
    ++m.wholeWalks;
    m.valid = remember;
    m.sceneVersion = version;
    m.textScale = textScale;
    m.data = out.items.data();
    m.size = out.items.size();
    return true;
}

void buildWholeDrawList(DrawList& out) {
    out.items.clear();
    out.cache = DrawListCache();
    DrawListMemory& m = out.cache.make();
    WholeWalk(m.layout, out.items, m.nodes, m.watches, false).run();
    out.cache = DrawListCache();  // a list made to compare with, not to build again
}

}  // namespace qb
