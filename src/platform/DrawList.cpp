#include "platform/DrawList.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "platform/Assert.hpp"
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

// Items are reused in place from frame to frame, so their strings keep their storage; each kind
// resets the members the other kinds use.
void clearTextPart(DrawItem& d) {
    d.text.clear();
    d.fontSize = 0;
    d.align = Text::Align::Center;
    d.bold = d.autoShrink = false;
}
void clearShapePart(DrawItem& d) {
    d.cornerRadius = 0;
    d.fill = Image::Fill::None;
    d.fillAmount = 1;
    d.picture.clear();
}
void clearLinePart(DrawItem& d) {
    d.points.clear();
    d.width = 0;
    d.roundCaps = false;
}

Color tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// Most frames draw the same pictures and texts as the last one into the same items: comparing first
// spares the copy, and an empty name (most shapes have no picture) costs one test.
inline void assignChanged(std::string& to, const std::string& from) {
    const size_t n = from.size();
    if (to.size() != n || (n && std::char_traits<char>::compare(to.data(), from.data(), n))) to.assign(from);
}

// Where the items of each sorting order go: the layers of drawing order (ascending sorting order,
// hierarchy order within one) as the last frame had them. A frame that draws as many items of each
// order as the last one writes every item straight into its place. One that differs writes the items
// beyond a layer's count aside and then moves every item into its new place: no second walk.
struct Layer {
    int order;
    uint32_t start = 0, expected = 0, used = 0;
    std::vector<DrawItem> beyond;  ///< this frame's items past `expected` (kept for their storage)
};

class Layout {
public:
    /// The item to write for the next entry of `order`; `place` is its position within the order.
    DrawItem& slot(int order, std::vector<DrawItem>& items, uint32_t& place) {
        if (current_ >= layers_.size() || layers_[current_].order != order) find(order);
        Layer& l = layers_[current_];
        const uint32_t i = place = l.used++;
        if (i < l.expected) return items[l.start + i];
        return beyond(l, i - l.expected);
    }
    void begin() {
        for (Layer& l : layers_) l.used = 0;
        current_ = 0;
        fits_ = true;
    }
    /// After the walk: are the items where the layout put them, with no place left over?
    bool fitted() const {
        if (!fits_) return false;
        for (const Layer& l : layers_)
            if (l.used != l.expected) return false;
        return true;
    }
    /// Moves this walk's items from `items` (and the layers' overflow) into their places in drawing
    /// order, and takes this walk's counts as the layout.
    void rearrange(std::vector<DrawItem>& items) {
        uint32_t total = 0;
        for (const Layer& l : layers_) total += l.used;
        spare_.resize(total);
        uint32_t at = 0;
        for (Layer& l : layers_) {
            for (uint32_t i = 0; i < l.used; ++i)
                spare_[at + i] = std::move(i < l.expected ? items[l.start + i] : l.beyond[i - l.expected]);
            l.start = at;
            l.expected = l.used;
            at += l.used;
        }
        std::erase_if(layers_, [](const Layer& l) { return l.used == 0; });
        items.swap(spare_);
        current_ = 0;
    }
    size_t size() const { return layers_.empty() ? 0 : layers_.back().start + layers_.back().expected; }
    /// Where the items of `order` begin, once they are in their places (fitted or rearranged); the
    /// next order's start when there are none of it.
    uint32_t start(int order) const {
        auto at = std::lower_bound(layers_.begin(), layers_.end(), order,
                                   [](const Layer& l, int o) { return l.order < o; });
        return at == layers_.end() ? static_cast<uint32_t>(size()) : at->start;
    }

private:
    // Both out of line, which keeps the walk that inlines slot() small: a frame that fits the layout
    // never overflows, and most stay in one layer for many items in a row.
    [[gnu::noinline]] DrawItem& beyond(Layer& l, size_t k) {
        fits_ = false;
        if (k == l.beyond.size()) l.beyond.emplace_back();
        return l.beyond[k];
    }
    [[gnu::noinline]] void find(int order) {
        auto at = std::lower_bound(layers_.begin(), layers_.end(), order,
                                   [](const Layer& l, int o) { return l.order < o; });
        if (at == layers_.end() || at->order != order) at = layers_.insert(at, Layer{order});
        current_ = static_cast<size_t>(at - layers_.begin());
    }
    std::vector<Layer> layers_;
    std::vector<DrawItem> spare_;  // the other list of the rearranging swap, kept for its storage
    size_t current_ = 0;
    bool fits_ = true;
};

// Each item is written over the one in its place last frame, so its strings keep their storage; each
// kind resets the members the other kinds use.
void writeCommon(DrawItem& d, const GameObject& obj, const scene_walk::Context& ctx, int order) {
    d.sortOrder = order;
    d.object = &obj;
    d.clipped = ctx.clipped;
    d.clipMin = ctx.clipMin;
    d.clipMax = ctx.clipMax;
}
void writeImage(DrawItem& d, const Image& img, Vec2 size, const scene_walk::Context& ctx) {
    d.kind = img.shape == Image::Shape::Circle ? DrawItem::Kind::Circle : DrawItem::Kind::Rect;
    d.transform = ctx.matrix;
    d.size = size;
    d.color = tinted(img.color.withAlpha(img.color.a * ctx.alpha), ctx.tint);
    d.cornerRadius = img.cornerRadius;
    d.fill = img.fillMethod;
    d.fillAmount = std::clamp(img.fillAmount, 0.0f, 1.0f);
    assignChanged(d.picture, img.sprite);
    clearTextPart(d);
    clearLinePart(d);
}
void writeText(DrawItem& d, const Text& t, Vec2 size, const scene_walk::Context& ctx) {
    d.kind = DrawItem::Kind::Text;
    d.transform = ctx.matrix;
    d.size = size;
    d.color = tinted(t.color.withAlpha(t.color.a * ctx.alpha), ctx.tint);
    assignChanged(d.text, t.text);
    if (t.twoLines) Text::breakInTwo(d.text);  // the drawn copy only: the label keeps one line
    d.fontSize = t.followsTextScale ? t.fontSize * screen::textScale() : t.fontSize;
    d.align = t.align;
    d.bold = t.bold;
    d.autoShrink = t.autoShrink;
    clearShapePart(d);
    clearLinePart(d);
}
void writeLine(DrawItem& d, const LineRenderer& l, const scene_walk::Context& ctx) {
    d.kind = DrawItem::Kind::Line;
    d.transform = {};
    d.size = {};
    d.color = tinted(l.material.color.withAlpha(l.material.color.a * ctx.alpha), ctx.tint);
    d.width = l.width;
    d.roundCaps = l.numCapVertices > 0;
    d.points.clear();
    for (Vec3 p : l.positions) d.points.push_back(l.useWorldSpace ? p.xy() : ctx.matrix.apply(p.xy()));
    clearShapePart(d);
    clearTextPart(d);
}

Vec2 sizeOf(const GameObject& obj) { return obj.rect() ? obj.rect()->size : Vec2{1, 1}; }

// Whether each part of an object is drawn, in a context whose opacity is above 0.
bool drawsImage(const Image& img, const scene_walk::Context& ctx) {
    return img.color.a * ctx.alpha > 0 && (img.fillMethod == Image::Fill::None || img.fillAmount > 0);
}
bool drawsText(const Text& t, const scene_walk::Context& ctx) {
    return t.color.a * ctx.alpha > 0 && !t.text.empty();
}
bool drawsLine(const LineRenderer& l, const scene_walk::Context& ctx) {
    return l.material.color.a * ctx.alpha > 0 && l.positions.size() >= 2;
}

// The values a build compares with the last ones it drew, byte for byte: the same bytes give the same
// items, whatever they hold (a NaN, a negative zero).
template <class T>
bool same(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
static_assert(sizeof(Vec2) == 8 && sizeof(Vec3) == 12 && sizeof(Color) == 16, "no padding compared");

struct ImageValues {
    Color color;
    Image::Shape shape = Image::Shape::Rect;
    float cornerRadius = 0;
    Image::Fill fill = Image::Fill::None;
    float fillAmount = 0;
    std::string sprite;

    bool sameAs(const Image& i) const {
        return same(color, i.color) && shape == i.shape && same(cornerRadius, i.cornerRadius) &&
               fill == i.fillMethod && same(fillAmount, i.fillAmount) && sprite == i.sprite;
    }
    void take(const Image& i) {
        color = i.color;
        shape = i.shape;
        cornerRadius = i.cornerRadius;
        fill = i.fillMethod;
        fillAmount = i.fillAmount;
        assignChanged(sprite, i.sprite);
    }
};

struct TextValues {
    std::string text;
    float fontSize = 0;
    Color color;
    Text::Align align = Text::Align::Center;
    bool bold = false, autoShrink = false, followsTextScale = false, twoLines = false;

    bool sameAs(const Text& t) const {
        return same(fontSize, t.fontSize) && same(color, t.color) && align == t.align && bold == t.bold &&
               autoShrink == t.autoShrink && followsTextScale == t.followsTextScale &&
               twoLines == t.twoLines && text == t.text;
    }
    void take(const Text& t) {
        assignChanged(text, t.text);
        fontSize = t.fontSize;
        color = t.color;
        align = t.align;
        bold = t.bold;
        autoShrink = t.autoShrink;
        followsTextScale = t.followsTextScale;
        twoLines = t.twoLines;
    }
};

struct LineValues {
    std::vector<Vec3> positions;
    float width = 0;
    Color color;
    int capVertices = 0;
    int sortingOrder = 0;
    bool worldSpace = false;

    bool sameAs(const LineRenderer& l) const {
        return same(width, l.width) && same(color, l.material.color) && capVertices == l.numCapVertices &&
               sortingOrder == l.sortingOrder && worldSpace == l.useWorldSpace &&
               positions.size() == l.positions.size() &&
               (positions.empty() ||
                std::memcmp(positions.data(), l.positions.data(), positions.size() * sizeof(Vec3)) == 0);
    }
    void take(const LineRenderer& l) {
        positions = l.positions;
        width = l.width;
        color = l.material.color;
        capVertices = l.numCapVertices;
        sortingOrder = l.sortingOrder;
        worldSpace = l.useWorldSpace;
    }
};

bool sameContext(const scene_walk::Context& a, const scene_walk::Context& b) {
    return same(a.matrix, b.matrix) && same(a.alpha, b.alpha) && same(a.tint, b.tint) &&
           a.sortOrder == b.sortOrder && a.blocksRaycasts == b.blocksRaycasts && a.clipped == b.clipped &&
           same(a.clipMin, b.clipMin) && same(a.clipMax, b.clipMax);
}
static_assert(sizeof(Affine2) == 24, "no padding compared");

constexpr uint32_t kNone = UINT32_MAX;
enum Part { kImage, kText, kLine, kParts };

// One visited object as the last build of a list saw it, in walk order. Its pointers stay valid while
// the scene's shape (scene_version) stays as it was: no object or component of it was destroyed.
struct Node {
    GameObject* obj = nullptr;
    uint32_t parent = kNone;     ///< index of the parent's node; kNone at a root
    bool shapesContext = false;  ///< a canvas group, canvas, clip or button: the context is made again
    bool moved = false;          ///< in this build its context changed, so its children's did too
    Vec3 position, euler, scale;
    const RectTransform* rect = nullptr;
    Vec2 anchor, size;
    Image* image = nullptr;
    Text* text = nullptr;
    LineRenderer* line = nullptr;
    uint32_t item[kParts] = {kNone, kNone, kNone};  ///< each part's item in the list; kNone: not drawn
    int order[kParts] = {};
    scene_walk::Context ctx;
    ImageValues imageValues;
    TextValues textValues;
    LineValues lineValues;

    bool sameTransform() const {
        const GameObject& o = *obj;
        return same(position, o.localPosition) && same(euler, o.localEuler) && same(scale, o.localScale) &&
               (!rect || (same(anchor, rect->anchor) && same(size, rect->size)));
    }
    void takeTransform() {
        position = obj->localPosition;
        euler = obj->localEuler;
        scale = obj->localScale;
        if (rect) {
            anchor = rect->anchor;
            size = rect->size;
        }
    }
};

}  // namespace

struct DrawListMemory {
    Layout layout;
    std::vector<Node> nodes;
    bool valid = false;
    // What the list was built from and into; the next build redoes only what changed when all agree.
    uint64_t sceneVersion = 0;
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

// The walk of the whole scene: every item written into the place the layout gives it, and, when
// `nodes` is given, each visited object remembered for the next build.
class WholeWalk {
public:
    WholeWalk(Layout& layout, std::vector<DrawItem>& items, std::vector<Node>* nodes)
        : layout_(layout), items_(items), nodes_(nodes) {}

    void run() {
        layout_.begin();
        const scene_walk::Context root;
        for (auto& r : Engine::get().roots()) object(*r, root, kNone);
        if (!layout_.fitted()) layout_.rearrange(items_);
        if (!nodes_) return;
        nodes_->resize(count_);
        int order = INT_MIN;  // most items share their order with the one before
        uint32_t start = 0;
        for (Node& n : *nodes_)
            for (int p = 0; p < kParts; ++p)
                if (n.item[p] != kNone) {
                    if (n.order[p] != order) start = layout_.start(order = n.order[p]);
                    n.item[p] += start;
                }
    }

private:
    void object(GameObject& obj, const scene_walk::Context& parent, uint32_t parentNode) {
        if (!obj.activeInHierarchy() || !obj.alive()) return;
        scene_walk::Context ctx;
        scene_walk::Elements el;
        const bool shapesContext = scene_walk::enter(obj, parent, ctx, el);
        uint32_t me = kNone;
        Node* n = nullptr;
        if (nodes_) {
            me = static_cast<uint32_t>(count_++);
            if (me == nodes_->size()) nodes_->emplace_back();
            n = &(*nodes_)[me];
            remember(*n, obj, parentNode, shapesContext, ctx, el);
        }
        if (ctx.alpha > 0) {
            if (const Image* img = el.image; img && drawsImage(*img, ctx)) {
                DrawItem& d = slot(n, kImage, ctx.sortOrder);
                writeImage(d, *img, sizeOf(obj), ctx);
                writeCommon(d, obj, ctx, ctx.sortOrder);
            }
            if (const Text* t = el.text; t && drawsText(*t, ctx)) {
                DrawItem& d = slot(n, kText, ctx.sortOrder);
                writeText(d, *t, sizeOf(obj), ctx);
                writeCommon(d, obj, ctx, ctx.sortOrder);
            }
            if (const LineRenderer* l = el.line; l && drawsLine(*l, ctx)) {
                DrawItem& d = slot(n, kLine, l->sortingOrder);
                writeLine(d, *l, ctx);
                writeCommon(d, obj, ctx, l->sortingOrder);
            }
        }
        for (auto& ch : obj.children()) object(*ch, ctx, me);
    }

    // The node is taken before the children are walked: their nodes may move the vector's storage.
    DrawItem& slot(Node* n, Part part, int order) {
        uint32_t place;
        DrawItem& d = layout_.slot(order, items_, place);
        if (n) {
            n->item[part] = place;  // within its order, until the walk ends
            n->order[part] = order;
        }
        return d;
    }

    static void remember(Node& n, GameObject& obj, uint32_t parent, bool shapesContext,
                         const scene_walk::Context& ctx, const scene_walk::Elements& el) {
        n.obj = &obj;
        n.parent = parent;
        n.shapesContext = shapesContext;
        n.rect = obj.rect();
        n.takeTransform();
        n.ctx = ctx;
        n.image = el.image;
        n.text = el.text;
        n.line = el.line;
        if (el.image) n.imageValues.take(*el.image);
        if (el.text) n.textValues.take(*el.text);
        if (el.line) n.lineValues.take(*el.line);
        for (uint32_t& i : n.item) i = kNone;
    }

    Layout& layout_;
    std::vector<DrawItem>& items_;
    std::vector<Node>* nodes_;
    size_t count_ = 0;
};

// Writes the items of an object whose context or parts changed, in their places. False when they no
// longer fit them: a part that starts or stops being drawn, or moves to another sorting order.
bool redraw(const Node& n, std::vector<DrawItem>& items) {
    const scene_walk::Context& ctx = n.ctx;
    const GameObject& obj = *n.obj;
    const bool visible = ctx.alpha > 0;
    const bool draws[kParts] = {visible && n.image && drawsImage(*n.image, ctx),
                                visible && n.text && drawsText(*n.text, ctx),
                                visible && n.line && drawsLine(*n.line, ctx)};
    const int orders[kParts] = {ctx.sortOrder, ctx.sortOrder, n.line ? n.line->sortingOrder : 0};
    for (int p = 0; p < kParts; ++p)
        if (draws[p] != (n.item[p] != kNone) || (draws[p] && orders[p] != n.order[p])) return false;
    if (draws[kImage]) {
        DrawItem& d = items[n.item[kImage]];
        writeImage(d, *n.image, sizeOf(obj), ctx);
        writeCommon(d, obj, ctx, ctx.sortOrder);
    }
    if (draws[kText]) {
        DrawItem& d = items[n.item[kText]];
        writeText(d, *n.text, sizeOf(obj), ctx);
        writeCommon(d, obj, ctx, ctx.sortOrder);
    }
    if (draws[kLine]) {
        DrawItem& d = items[n.item[kLine]];
        writeLine(d, *n.line, ctx);
        writeCommon(d, obj, ctx, n.line->sortingOrder);
    }
    return true;
}

// The build between two changes of the scene's shape: the same objects in the same order with the
// same parts, so each item stays in its place and only those of objects whose values changed (or whose
// parents' did) are written again. False when the memory no longer fits (see redraw): the caller walks
// the whole scene, which writes every item again.
bool patch(std::vector<Node>& nodes, std::vector<DrawItem>& items, bool& changed) {
    const scene_walk::Context root;
    for (Node& n : nodes) {
        const Node* parent = n.parent == kNone ? nullptr : &nodes[n.parent];
        const scene_walk::Context& above = parent ? parent->ctx : root;
        bool moved = (parent && parent->moved) || !n.sameTransform();
        if (moved) n.takeTransform();
        if (n.shapesContext) {
            scene_walk::Context ctx;
            scene_walk::Elements el;
            scene_walk::enter(*n.obj, above, ctx, el);
            if (moved || !sameContext(ctx, n.ctx)) {
                n.ctx = ctx;
                moved = true;
            }
        } else if (moved) {
            n.ctx = above;
            n.ctx.matrix = above.matrix * scene_walk::localMatrix(*n.obj);
        }
        n.moved = moved;
        bool dirty = moved;
        if (n.image && !n.imageValues.sameAs(*n.image)) {
            n.imageValues.take(*n.image);
            dirty = true;
        }
        if (n.text && !n.textValues.sameAs(*n.text)) {
            n.textValues.take(*n.text);
            dirty = true;
        }
        if (n.line && !n.lineValues.sameAs(*n.line)) {
            n.lineValues.take(*n.line);
            dirty = true;
        }
        if (!dirty) continue;
        if (!redraw(n, items)) return false;
        changed = true;
    }
    return true;
}

}  // namespace

bool buildDrawList(DrawList& out) {
    DrawListMemory& m = out.cache.make();
    const float textScale = screen::textScale();
    bool changed = false;
    ++m.builds;
    if (m.valid && m.sceneVersion == scene_version::current() && same(m.textScale, textScale) &&
        m.data == out.items.data() && m.size == out.items.size() && patch(m.nodes, out.items, changed)) {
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
    WholeWalk(m.layout, out.items, &m.nodes).run();
    ++m.wholeWalks;
    m.valid = true;
    m.sceneVersion = scene_version::current();
    m.textScale = textScale;
    m.data = out.items.data();
    m.size = out.items.size();
    return true;
}

void buildWholeDrawList(DrawList& out) {
    Layout layout;
    out.items.clear();
    out.cache = DrawListCache();
    WholeWalk(layout, out.items, nullptr).run();
}

}  // namespace qb
