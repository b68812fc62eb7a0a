#include "platform/DrawList.hpp"

#include <algorithm>
#include <limits>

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

// What the walk found to draw, kept until the items are written in drawing order: sorting these small
// entries and then writing each item once costs far less than moving whole items into place.
struct Source {
    const GameObject* obj;
    Affine2 matrix;
    float alpha;
    bool clipped;
    Vec2 clipMin, clipMax;
    Color tint;
    Vec2 size;
    scene_walk::Elements el;
};
enum class Part : uint8_t { Image, Text, Line };
struct Entry {
    int sortOrder;
    uint32_t source;
    Part part;
};

// Kept from frame to frame, so that once warm a build allocates nothing.
struct Scratch {
    std::vector<Source> sources;
    std::vector<Entry> entries, sorted;
    std::vector<int> keys;         // the sorting orders in use, ascending (a handful of layers)
    std::vector<uint32_t> starts;  // per key, where its entries begin in `sorted`
};

/// The entries in drawing order: by sorting order, stable (hierarchy order within one order). A
/// counting sort over the few orders in use: two passes however far apart the layers lie in the walk.
const std::vector<Entry>& drawingOrder(Scratch& s, bool inOrder) {
    if (inOrder) return s.entries;
    s.keys.clear();
    int last = s.entries.front().sortOrder;
    s.keys.push_back(last);
    for (const Entry& e : s.entries) {
        if (e.sortOrder == last) continue;
        last = e.sortOrder;
        auto at = std::lower_bound(s.keys.begin(), s.keys.end(), last);
        if (at == s.keys.end() || *at != last) s.keys.insert(at, last);
    }
    auto slot = [&](int k) { return std::lower_bound(s.keys.begin(), s.keys.end(), k) - s.keys.begin(); };
    s.starts.assign(s.keys.size() + 1, 0);
    for (const Entry& e : s.entries) ++s.starts[slot(e.sortOrder) + 1];
    for (size_t i = 1; i < s.starts.size(); ++i) s.starts[i] += s.starts[i - 1];
    s.sorted.resize(s.entries.size());
    for (const Entry& e : s.entries) s.sorted[s.starts[slot(e.sortOrder)]++] = e;
    return s.sorted;
}

// Each item is written over the one in its place last frame, so its strings keep their storage; each
// kind resets the members the other kinds use.
void writeImage(DrawItem& d, const Source& src) {
    const Image* img = src.el.image;
    d.kind = img->shape == Image::Shape::Circle ? DrawItem::Kind::Circle : DrawItem::Kind::Rect;
    d.transform = src.matrix;
    d.size = src.size;
    d.color = tinted(img->color.withAlpha(img->color.a * src.alpha), src.tint);
    d.cornerRadius = img->cornerRadius;
    d.fill = img->fillMethod;
    d.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
    assignChanged(d.picture, img->sprite);
    clearTextPart(d);
    clearLinePart(d);
}
void writeText(DrawItem& d, const Source& src) {
    const Text* t = src.el.text;
    d.kind = DrawItem::Kind::Text;
    d.transform = src.matrix;
    d.size = src.size;
    d.color = tinted(t->color.withAlpha(t->color.a * src.alpha), src.tint);
    assignChanged(d.text, t->text);
    d.fontSize = t->followsTextScale ? t->fontSize * screen::textScale() : t->fontSize;
    d.align = t->align;
    d.bold = t->bold;
    d.autoShrink = t->autoShrink;
    clearShapePart(d);
    clearLinePart(d);
}
void writeLine(DrawItem& d, const Source& src) {
    const LineRenderer* l = src.el.line;
    d.kind = DrawItem::Kind::Line;
    d.transform = {};
    d.size = {};
    d.color = tinted(l->material.color.withAlpha(l->material.color.a * src.alpha), src.tint);
    d.width = l->width;
    d.roundCaps = l->numCapVertices > 0;
    d.points.clear();
    for (Vec3 p : l->positions) d.points.push_back(l->useWorldSpace ? p.xy() : src.matrix.apply(p.xy()));
    clearShapePart(d);
    clearTextPart(d);
}

}  // namespace

void buildDrawList(DrawList& out) {
    static Scratch s;
    s.sources.clear();
    s.entries.clear();
    bool inOrder = true;
    int lastOrder = std::numeric_limits<int>::min();
    auto add = [&](int sortOrder, uint32_t source, Part part) {
        if (sortOrder < lastOrder) inOrder = false;
        lastOrder = sortOrder;
        s.entries.push_back({sortOrder, source, part});
    };
    scene_walk::walk([&](GameObject& obj, const scene_walk::Context& ctx, const scene_walk::Elements& el) {
        if (ctx.alpha <= 0) return;
        const auto source = static_cast<uint32_t>(s.sources.size());
        const size_t before = s.entries.size();
        if (const Image* img = el.image)
            if (img->color.a * ctx.alpha > 0 && (img->fillMethod == Image::Fill::None || img->fillAmount > 0))
                add(ctx.sortOrder, source, Part::Image);
        if (const Text* t = el.text)
            if (t->color.a * ctx.alpha > 0 && !t->text.empty()) add(ctx.sortOrder, source, Part::Text);
        if (const LineRenderer* l = el.line)
            if (l->material.color.a * ctx.alpha > 0 && l->positions.size() >= 2)
                add(l->sortingOrder, source, Part::Line);
        if (s.entries.size() != before)
            s.sources.push_back({&obj, ctx.matrix, ctx.alpha, ctx.clipped, ctx.clipMin, ctx.clipMax, ctx.tint,
                                 obj.rect() ? obj.rect()->size : Vec2{1, 1}, el});
    });

    const size_t n = s.entries.size();
    if (out.items.size() < n) out.items.resize(n);
    // Plain pointers: the item writes below could otherwise alias these vectors' own fields, and each
    // would be loaded again after every store.
    const Entry* e = n ? drawingOrder(s, inOrder).data() : nullptr;
    const Source* sources = s.sources.data();
    DrawItem* d = out.items.data();
    for (const Entry* end = e + n; e != end; ++e, ++d) {
        const Source& src = sources[e->source];
        if (e->part == Part::Image)
            writeImage(*d, src);
        else if (e->part == Part::Text)
            writeText(*d, src);
        else
            writeLine(*d, src);
        d->sortOrder = e->sortOrder;
        d->object = src.obj;
        d->clipped = src.clipped;
        d->clipMin = src.clipMin;
        d->clipMax = src.clipMax;
    }
    out.items.resize(n);
}

}  // namespace qb
