#include "platform/DrawList.hpp"

#include <algorithm>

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

// The disabled tint in force at each object of the walk: the walk visits parents before their children,
// so a stack of the current object's ancestors carries it down.
class TintStack {
public:
    void clear() { stack_.clear(); }
    /// `mayHoldButton`: the walk found something that catches the pointer (every button does).
    Color enter(const GameObject& obj, bool mayHoldButton) {
        while (!stack_.empty() && stack_.back().obj != obj.parent()) stack_.pop_back();
        Color tint = stack_.empty() ? Color{} : stack_.back().tint;
        if (mayHoldButton)
            for (auto& c : obj.components())
                if (c->builtin() == Component::Builtin::Button && c->enabled() && c->alive())
                    if (auto* b = static_cast<const Button*>(c.get()); !b->interactable)
                        tint = tinted(tint, b->disabledTint);
        stack_.push_back({&obj, tint});
        return tint;
    }

private:
    struct Entry {
        const GameObject* obj;
        Color tint;
    };
    std::vector<Entry> stack_;
};

// What the walk found to draw, kept until the items are written in drawing order: sorting these small
// entries and then writing each item once costs far less than moving whole items into place.
struct Source {
    const GameObject* obj;
    scene_walk::Context ctx;
    scene_walk::Elements el;
    Color tint;
    Vec2 size;
};
enum class Part : uint8_t { Image, Text, Line };
struct Entry {
    int sortOrder;
    uint32_t source;
    Part part;
};

}  // namespace

void buildDrawList(DrawList& out) {
    // Kept, so that their storage is reused from frame to frame.
    static TintStack tints;
    static std::vector<Source> sources;
    static std::vector<Entry> entries;
    tints.clear();
    sources.clear();
    entries.clear();
    scene_walk::walk([&](GameObject& obj, const scene_walk::Context& ctx, const scene_walk::Elements& el) {
        const Color tint = tints.enter(obj, el.catchesPointer);
        if (ctx.alpha <= 0) return;
        const auto source = static_cast<uint32_t>(sources.size());
        const size_t before = entries.size();
        if (Image* img = el.image)
            if (img->color.a * ctx.alpha > 0 && (img->fillMethod == Image::Fill::None || img->fillAmount > 0))
                entries.push_back({ctx.sortOrder, source, Part::Image});
        if (Text* t = el.text)
            if (t->color.a * ctx.alpha > 0 && !t->text.empty())
                entries.push_back({ctx.sortOrder, source, Part::Text});
        if (LineRenderer* l = el.line)
            if (l->material.color.a * ctx.alpha > 0 && l->positions.size() >= 2)
                entries.push_back({l->sortingOrder, source, Part::Line});
        if (entries.size() != before)
            sources.push_back({&obj, ctx, el, tint, obj.rect() ? obj.rect()->size : Vec2{1, 1}});
    });
    // A stable counting sort over the few sorting orders in use (a handful of layers): two passes
    // over the entries however far apart the layers lie in the walk, and no allocation once warm.
    static std::vector<int> keys;
    static std::vector<uint32_t> starts;
    static std::vector<Entry> sorted;
    keys.clear();
    bool inOrder = true;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int k = entries[i].sortOrder;
        if (i && k < entries[i - 1].sortOrder) inOrder = false;
        auto at = std::lower_bound(keys.begin(), keys.end(), k);
        if (at == keys.end() || *at != k) keys.insert(at, k);
    }
    const std::vector<Entry>* drawOrder = &entries;
    if (!inOrder) {
        starts.assign(keys.size() + 1, 0);
        auto slot = [&](int k) { return std::lower_bound(keys.begin(), keys.end(), k) - keys.begin(); };
        for (const Entry& e : entries) ++starts[slot(e.sortOrder) + 1];
        for (size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
        sorted.resize(entries.size());
        for (const Entry& e : entries) sorted[starts[slot(e.sortOrder)]++] = e;
        drawOrder = &sorted;
    }

    // Each item is written over the one in its place last frame, so its strings keep their storage.
    size_t n = 0;
    auto next = [&](DrawItem::Kind kind, int sortOrder, const Affine2& transform, Vec2 size, Color color,
                    const Source& src) -> DrawItem& {
        if (n == out.items.size()) out.items.emplace_back();
        DrawItem& d = out.items[n++];
        d.kind = kind;
        d.sortOrder = sortOrder;
        d.transform = transform;
        d.size = size;
        d.color = color;
        d.object = src.obj;
        d.clipped = src.ctx.clipped;
        d.clipMin = src.ctx.clipMin;
        d.clipMax = src.ctx.clipMax;
        return d;
    };
    for (const Entry& e : *drawOrder) {
        const Source& src = sources[e.source];
        const scene_walk::Context& ctx = src.ctx;
        if (e.part == Part::Image) {
            Image* img = src.el.image;
            DrawItem& d =
                    next(img->shape == Image::Shape::Circle ? DrawItem::Kind::Circle : DrawItem::Kind::Rect,
                         e.sortOrder, ctx.matrix, src.size,
                         tinted(img->color.withAlpha(img->color.a * ctx.alpha), src.tint), src);
            d.cornerRadius = img->cornerRadius;
            d.fill = img->fillMethod;
            d.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
            d.picture = img->sprite;
            clearTextPart(d);
            clearLinePart(d);
        } else if (e.part == Part::Text) {
            Text* t = src.el.text;
            DrawItem& d = next(DrawItem::Kind::Text, e.sortOrder, ctx.matrix, src.size,
                               tinted(t->color.withAlpha(t->color.a * ctx.alpha), src.tint), src);
            d.text = t->text;
            if (t->twoLines) Text::breakInTwo(d.text);
            d.fontSize = t->followsTextScale ? t->fontSize * screen::textScale() : t->fontSize;
            d.align = t->align;
            d.bold = t->bold;
            d.autoShrink = t->autoShrink;
            clearShapePart(d);
            clearLinePart(d);
        } else {
            LineRenderer* l = src.el.line;
            DrawItem& d =
                    next(DrawItem::Kind::Line, e.sortOrder, {}, {},
                         tinted(l->material.color.withAlpha(l->material.color.a * ctx.alpha), src.tint), src);
            d.width = l->width;
            d.roundCaps = l->numCapVertices > 0;
            d.points.clear();
            for (Vec3 p : l->positions)
                d.points.push_back(l->useWorldSpace ? p.xy() : ctx.matrix.apply(p.xy()));
            clearShapePart(d);
            clearTextPart(d);
        }
    }
    out.items.resize(n);
}

}  // namespace qb
