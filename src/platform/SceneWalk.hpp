#pragma once
// The walk over active objects in hierarchy order that drawing and pointer hit tests share: world
// matrix, canvas-group opacity and the sorting order in force at each object.
#include "platform/Component.hpp"
#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

namespace qb::scene_walk {

struct Context {
    Affine2 matrix;
    float alpha = 1;
    int sortOrder = 0;
    bool blocksRaycasts = true;
};

template <class Visit>
void walkObject(GameObject& obj, const Context& parent, Visit& visit) {
    if (!obj.activeInHierarchy() || !obj.alive()) return;
    Context ctx = parent;
    ctx.matrix = parent.matrix * obj.localMatrix();
    for (auto& c : obj.components()) {
        if (!c->enabled() || !c->alive()) continue;
        switch (c->builtin()) {
            case Component::Builtin::CanvasGroup: {
                auto* g = static_cast<CanvasGroup*>(c.get());
                ctx.alpha *= g->alpha;
                ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
                break;
            }
            case Component::Builtin::Canvas: {
                auto* cv = static_cast<Canvas*>(c.get());
                if (cv->overrideSorting || !obj.parent()) ctx.sortOrder = cv->sortingOrder;
                break;
            }
            default: break;
        }
    }
    visit(obj, ctx);
    for (auto& ch : obj.children()) walkObject(*ch, ctx, visit);
}

template <class Visit>
void walk(Visit visit) {
    Context root;
    for (auto& r : Engine::get().roots()) walkObject(*r, root, visit);
}

}  // namespace qb::scene_walk
