#pragma once
// The walk over active objects in hierarchy order that drawing and pointer hit tests share: world
// matrix, canvas-group opacity and the sorting order in force at each object, and the object's
// drawable elements, found in one pass over its components.
#include <algorithm>

#include "platform/Component.hpp"
#include "platform/Engine.hpp"
#include "platform/LineRenderer.hpp"
#include "platform/Ui.hpp"

namespace qb::scene_walk {

struct Context {
    Affine2 matrix;
    float alpha = 1;
    Color tint;  ///< the disabled tint of every button that is not interactable, from here up
    int sortOrder = 0;
    bool blocksRaycasts = true;
    bool clipped = false;  ///< drawing is cut to [clipMin, clipMax] in world units
    Vec2 clipMin, clipMax;
};

/// The enabled drawable elements of one object (an object draws at most one of each).
struct Elements {
    Image* image = nullptr;
    Text* text = nullptr;
    LineRenderer* line = nullptr;
    bool catchesPointer = false;  ///< a button, toggle, pointer-down trigger or raycast target
};

/// GameObject::localMatrix, inline for the walk, which needs it once per object per frame.
inline Affine2 localMatrix(const GameObject& obj) {
    Vec2 off;
    const RectTransform* rt = obj.rect();
    if (const GameObject* p = obj.parent(); rt && p && p->rect()) {
        const Vec2 ps = p->rect()->size;
        off = {(rt->anchor.x - 0.5f) * ps.x, (rt->anchor.y - 0.5f) * ps.y};
    }
    return Affine2::trs({obj.localPosition.x + off.x, obj.localPosition.y + off.y}, obj.localEuler.z,
                        obj.localScale.xy());
}

/// Turns `ctx`, the context of the parent of `obj` (an active object), into the one in force at `obj`,
/// and finds its drawable elements. Returns whether one of its components (a canvas group, canvas, clip
/// or button) changed more of the context than the matrix. Always inlined: enterFrom() is the step
/// for a walk that need not be a part of it.
[[gnu::always_inline]] inline bool enterFromInline(const GameObject& obj, Context& ctx, Elements& el) {
    ctx.matrix = ctx.matrix * localMatrix(obj);
    bool shapesContext = false;
    for (auto& c : obj.components()) {
        Component* comp = c.get();
        const Component::Builtin kind = comp->builtin();
        // Behaviours and rect transforms, most components, neither draw nor change the walk.
        if (kind == Component::Builtin::Other || kind == Component::Builtin::Rect) continue;
        if (!comp->enabled() || !comp->alive()) continue;
        switch (kind) {
            case Component::Builtin::CanvasGroup: {
                auto* g = static_cast<CanvasGroup*>(comp);
                ctx.alpha *= g->alpha;
                ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
                shapesContext = true;
                break;
            }
            case Component::Builtin::Canvas: {
                auto* cv = static_cast<Canvas*>(comp);
                if (cv->overrideSorting || !obj.parent()) ctx.sortOrder = cv->sortingOrder;
                shapesContext = true;
                break;
            }
            case Component::Builtin::Image:
                if (!el.image) el.image = static_cast<Image*>(comp);
                if (el.image->raycastTarget) el.catchesPointer = true;
                break;
            case Component::Builtin::Text:
                if (!el.text) el.text = static_cast<Text*>(comp);
                break;
            case Component::Builtin::Line:
                if (!el.line) el.line = static_cast<LineRenderer*>(comp);
                break;
            case Component::Builtin::ClipRect: {
                auto* c = static_cast<ClipRect*>(comp);
                Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
                for (float dx : {-0.5f, 0.5f})
                    for (float dy : {-0.5f, 0.5f}) {
                        Vec2 p = ctx.matrix.apply(
                                {c->centre.x + dx * c->size.x, c->centre.y + dy * c->size.y});
                        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
                    }
                if (ctx.clipped) {
                    lo = {std::max(lo.x, ctx.clipMin.x), std::max(lo.y, ctx.clipMin.y)};
                    hi = {std::min(hi.x, ctx.clipMax.x), std::min(hi.y, ctx.clipMax.y)};
                }
                ctx.clipped = true;
                ctx.clipMin = lo;
                ctx.clipMax = {std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
                shapesContext = true;
                break;
            }
            case Component::Builtin::Button:
                if (auto* b = static_cast<const Button*>(comp); !b->interactable)
                    ctx.tint = {ctx.tint.r * b->disabledTint.r, ctx.tint.g * b->disabledTint.g,
                                ctx.tint.b * b->disabledTint.b, ctx.tint.a * b->disabledTint.a};
                el.catchesPointer = true;
                shapesContext = true;
                break;
            case Component::Builtin::Toggle:
            case Component::Builtin::PointerDown:
                el.catchesPointer = true;
                break;
            default:
                break;
        }
    }
    return shapesContext;
}

inline bool enterFrom(const GameObject& obj, Context& ctx, Elements& el) {
    return enterFromInline(obj, ctx, el);
}

/// The context in force at `obj` below one of `parent`, as enterFrom() makes it.
inline bool enter(const GameObject& obj, const Context& parent, Context& ctx, Elements& el) {
    ctx = parent;
    return enterFrom(obj, ctx, el);
}

template <class Visit>
void walkObject(GameObject& obj, const Context& parent, Visit& visit) {
    if (!obj.activeInHierarchy() || !obj.alive()) return;
    Context ctx;
    Elements el;
    enter(obj, parent, ctx, el);
    visit(obj, ctx, el);
    for (auto& ch : obj.children()) walkObject(*ch, ctx, visit);
}

template <class Visit>
void walk(Visit visit) {
    Context root;
    for (auto& r : Engine::get().roots()) walkObject(*r, root, visit);
}

}  // namespace qb::scene_walk
