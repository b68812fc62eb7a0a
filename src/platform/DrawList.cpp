#include "platform/DrawList.hpp"

#include <algorithm>

#include "platform/LineRenderer.hpp"
#include "platform/SceneWalk.hpp"

namespace qb {

bool DrawItem::operator==(const DrawItem& o) const {
    return kind == o.kind && sortOrder == o.sortOrder && transform == o.transform && size == o.size &&
           color == o.color && cornerRadius == o.cornerRadius && fill == o.fill && fillAmount == o.fillAmount &&
           picture == o.picture && text == o.text && fontSize == o.fontSize && align == o.align && bold == o.bold &&
           autoShrink == o.autoShrink && points == o.points && width == o.width && roundCaps == o.roundCaps;
}

void buildDrawList(DrawList& out) {
    // Items are reused in place from the previous frame, so their strings keep their storage.
    size_t n = 0;
    auto next = [&]() -> DrawItem& {
        if (n == out.items.size()) out.items.emplace_back();
        DrawItem& d = out.items[n++];
        d.picture.clear();
        d.text.clear();
        d.points.clear();
        d.cornerRadius = 0;
        d.fill = Image::Fill::None;
        d.fillAmount = 1;
        d.fontSize = 0;
        d.align = Text::Align::Center;
        d.bold = d.autoShrink = d.roundCaps = false;
        d.width = 0;
        d.size = {};
        d.transform = {};
        return d;
    };
    scene_walk::walk([&](GameObject& obj, const scene_walk::Context& ctx) {
        if (ctx.alpha <= 0) return;
        Vec2 size = obj.rect() ? obj.rect()->size : Vec2{1, 1};
        for (auto& c : obj.components()) {
            if (!c->enabled() || !c->alive()) continue;
            switch (c->builtin()) {
                case Component::Builtin::Image: {
                    auto* img = static_cast<Image*>(c.get());
                    float a = img->color.a * ctx.alpha;
                    if (a <= 0 || (img->fillMethod != Image::Fill::None && img->fillAmount <= 0)) break;
                    DrawItem& d = next();
                    d.kind = img->shape == Image::Shape::Circle ? DrawItem::Kind::Circle : DrawItem::Kind::Rect;
                    d.sortOrder = ctx.sortOrder;
                    d.transform = ctx.matrix;
                    d.size = size;
                    d.color = img->color.withAlpha(a);
                    d.cornerRadius = img->cornerRadius;
                    d.fill = img->fillMethod;
                    d.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
                    d.picture = img->sprite;
                    d.object = &obj;
                    break;
                }
                case Component::Builtin::Text: {
                    auto* t = static_cast<Text*>(c.get());
                    float a = t->color.a * ctx.alpha;
                    if (a <= 0 || t->text.empty()) break;
                    DrawItem& d = next();
                    d.kind = DrawItem::Kind::Text;
                    d.sortOrder = ctx.sortOrder;
                    d.transform = ctx.matrix;
                    d.size = size;
                    d.color = t->color.withAlpha(a);
                    d.text = t->text;
                    d.fontSize = t->fontSize;
                    d.align = t->align;
                    d.bold = t->bold;
                    d.autoShrink = t->autoShrink;
                    d.object = &obj;
                    break;
                }
                case Component::Builtin::Line: {
                    auto* l = static_cast<LineRenderer*>(c.get());
                    float a = l->material.color.a * ctx.alpha;
                    if (a <= 0 || l->positions.size() < 2) break;
                    DrawItem& d = next();
                    d.kind = DrawItem::Kind::Line;
                    d.sortOrder = l->sortingOrder;
                    d.color = l->material.color.withAlpha(a);
                    d.width = l->width;
                    d.roundCaps = l->numCapVertices > 0;
                    d.points.reserve(l->positions.size());
                    for (Vec3 p : l->positions)
                        d.points.push_back(l->useWorldSpace ? p.xy() : ctx.matrix.apply(p.xy()));
                    d.object = &obj;
                    break;
                }
                default: break;
            }
        }
    });
    out.items.resize(n);
    auto bySort = [](const DrawItem& a, const DrawItem& b) { return a.sortOrder < b.sortOrder; };
    if (!std::is_sorted(out.items.begin(), out.items.end(), bySort))
        std::stable_sort(out.items.begin(), out.items.end(), bySort);
}

}  // namespace qb
