#include "platform/DrawList.hpp"

#include <algorithm>

#include "platform/SceneWalk.hpp"

namespace qb {

bool DrawItem::operator==(const DrawItem& o) const {
    return kind == o.kind && sortOrder == o.sortOrder && transform == o.transform && size == o.size &&
           color == o.color && cornerRadius == o.cornerRadius && fill == o.fill && fillAmount == o.fillAmount &&
           picture == o.picture && text == o.text && fontSize == o.fontSize && align == o.align && bold == o.bold &&
           autoShrink == o.autoShrink && points == o.points && width == o.width && roundCaps == o.roundCaps;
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

// Stable by sorting order. Items are heavy (strings, points): the order is found on their indices and
// then applied by swapping along its cycles, which moves no string and allocates nothing after the
// first frames.
void sortBySortOrder(std::vector<DrawItem>& items) {
    auto bySort = [](const DrawItem& a, const DrawItem& b) { return a.sortOrder < b.sortOrder; };
    if (std::is_sorted(items.begin(), items.end(), bySort)) return;
    static std::vector<uint32_t> order;  // order[i]: the index of the item that goes to place i
    order.resize(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return items[a].sortOrder < items[b].sortOrder; });
    for (uint32_t i = 0; i < order.size(); ++i) {
        if (order[i] == i) continue;
        // Place i takes its item; the item's old place takes the next one along the cycle.
        uint32_t at = i;
        while (order[at] != i) {
            const uint32_t from = order[at];
            std::swap(items[at], items[from]);
            order[at] = at;
            at = from;
        }
        order[at] = at;
    }
}

}  // namespace

void buildDrawList(DrawList& out) {
    size_t n = 0;
    static TintStack tints;  // kept, so its storage is reused from frame to frame
    tints.clear();
    // The next item, with the members every kind sets.
    auto next = [&](DrawItem::Kind kind, int sortOrder, const Affine2& transform, Vec2 size, Color color,
                    const GameObject& obj) -> DrawItem& {
        if (n == out.items.size()) out.items.emplace_back();
        DrawItem& d = out.items[n++];
        d.kind = kind;
        d.sortOrder = sortOrder;
        d.transform = transform;
        d.size = size;
        d.color = color;
        d.object = &obj;
        return d;
    };
    scene_walk::walk([&](GameObject& obj, const scene_walk::Context& ctx, const scene_walk::Elements& el) {
        const Color tint = tints.enter(obj, el.catchesPointer);
        if (ctx.alpha <= 0) return;
        Vec2 size = obj.rect() ? obj.rect()->size : Vec2{1, 1};
        if (Image* img = el.image) {
            float a = img->color.a * ctx.alpha;
            if (a > 0 && (img->fillMethod == Image::Fill::None || img->fillAmount > 0)) {
                DrawItem& d = next(
                        img->shape == Image::Shape::Circle ? DrawItem::Kind::Circle : DrawItem::Kind::Rect,
                        ctx.sortOrder, ctx.matrix, size, tinted(img->color.withAlpha(a), tint), obj);
                d.cornerRadius = img->cornerRadius;
                d.fill = img->fillMethod;
                d.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
                d.picture = img->sprite;
                clearTextPart(d);
                clearLinePart(d);
            }
        }
        if (Text* t = el.text) {
            float a = t->color.a * ctx.alpha;
            if (a > 0 && !t->text.empty()) {
                DrawItem& d = next(DrawItem::Kind::Text, ctx.sortOrder, ctx.matrix, size,
                                   tinted(t->color.withAlpha(a), tint), obj);
                d.text = t->text;
                d.fontSize = t->fontSize;
                d.align = t->align;
                d.bold = t->bold;
                d.autoShrink = t->autoShrink;
                clearShapePart(d);
                clearLinePart(d);
            }
        }
        if (LineRenderer* l = el.line) {
            float a = l->material.color.a * ctx.alpha;
            if (a > 0 && l->positions.size() >= 2) {
                DrawItem& d = next(DrawItem::Kind::Line, l->sortingOrder, {}, {},
                                   tinted(l->material.color.withAlpha(a), tint), obj);
                d.width = l->width;
                d.roundCaps = l->numCapVertices > 0;
                d.points.clear();
                for (Vec3 p : l->positions) d.points.push_back(l->useWorldSpace ? p.xy() : ctx.matrix.apply(p.xy()));
                clearShapePart(d);
                clearTextPart(d);
            }
        }
    });
    out.items.resize(n);
    sortBySortOrder(out.items);
}

}  // namespace qb
