// Pointer routing: a press goes to the topmost screen element that catches pointers; such a press is
// hidden from the game's own input (the board) until it is released, and a release over the same
// button or toggle clicks it.
#include <cmath>
#include <vector>

#include "platform/EngineParts.hpp"
#include "platform/Input.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/Screen.hpp"

namespace qb {
namespace input_raw {
std::vector<Touch> allTouches();
bool mouseDown0();
bool mouseUp0();
bool mouseCaptured();
Vec2 mousePos();
bool touchCaptured(int id);
}  // namespace input_raw

namespace {

struct Press {
    int finger;  // -1: the mouse
    Ref<GameObject> handler;
};

std::vector<Press>& presses() {
    static std::vector<Press> p;
    return p;
}

bool handles(const GameObject& obj) {
    return obj.getComponent<Button>() || obj.getComponent<Toggle>() || obj.getComponent<PointerDownTrigger>();
}

/// The topmost object under the point that catches pointers, or null.
GameObject* topmostAt(Vec2 world) {
    GameObject* best = nullptr;
    int bestSort = 0;
    scene_walk::walk([&](GameObject& obj, const scene_walk::Context& ctx, const scene_walk::Elements& el) {
        // An element shrunk to nothing (a pop-up waiting to grow in) covers no point.
        if (!ctx.blocksRaycasts || !obj.rect() || !el.catchesPointer || !ctx.matrix.invertible()) return;
        Vec2 local = ctx.matrix.inverse().apply(world);
        Vec2 s = obj.rect()->size;
        if (std::fabs(local.x) > s.x / 2 || std::fabs(local.y) > s.y / 2) return;
        if (!best || ctx.sortOrder >= bestSort) {  // later in hierarchy order wins ties
            best = &obj;
            bestSort = ctx.sortOrder;
        }
    });
    return best;
}

GameObject* handlerOf(GameObject* obj) {
    for (GameObject* g = obj; g; g = g->parent())
        if (handles(*g)) return g;
    return nullptr;
}

bool groupsInteractable(const GameObject* obj) {
    for (const GameObject* g = obj; g; g = g->parent())
        if (auto* cg = g->getComponent<CanvasGroup>(); cg && cg->enabled() && !cg->interactable) return false;
    return true;
}

void press(int finger, Vec2 screenPos) {
    Vec2 world = camera::screenToWorld(screenPos).xy();
    GameObject* hit = topmostAt(world);
    if (!hit) return;
    if (finger < 0)
        engine_parts::captureMouse();
    else
        engine_parts::captureFinger(finger);
    GameObject* h = handlerOf(hit);
    presses().push_back({finger, Ref<GameObject>(h)});
    if (h)
        if (auto* t = h->getComponent<PointerDownTrigger>()) t->onPointerDown.invoke();
}

void release(int finger, Vec2 screenPos) {
    auto& list = presses();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].finger != finger) continue;
        GameObject* pressed = list[i].handler.get();
        list.erase(list.begin() + static_cast<long>(i));
        if (!pressed || !pressed->activeInHierarchy()) return;
        GameObject* now = handlerOf(topmostAt(camera::screenToWorld(screenPos).xy()));
        if (now != pressed || !groupsInteractable(pressed)) return;
        if (auto* b = pressed->getComponent<Button>(); b && b->enabled()) b->click();
        if (auto* t = pressed->getComponent<Toggle>(); t && t->enabled()) t->click();
        return;
    }
}

}  // namespace

namespace input {
bool interactableAt(Vec2 screenPos) {
    GameObject* h = handlerOf(topmostAt(camera::screenToWorld(screenPos).xy()));
    if (!h || !groupsInteractable(h)) return false;
    if (auto* b = h->getComponent<Button>(); b && b->enabled() && b->interactable) return true;
    if (auto* t = h->getComponent<Toggle>(); t && t->enabled() && t->interactable) return true;
    return false;
}
}  // namespace input

namespace engine_parts {

void processPointerEvents() {
    for (const Touch& t : input_raw::allTouches()) {
        if (t.phase == TouchPhase::Began) press(t.fingerId, t.position);
        if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) &&
            input_raw::touchCaptured(t.fingerId))
            release(t.fingerId, t.phase == TouchPhase::Canceled ? Vec2{-1e9f, -1e9f} : t.position);
    }
    if (input_raw::mouseDown0()) press(-1, input_raw::mousePos());
    if (input_raw::mouseUp0() && input_raw::mouseCaptured()) release(-1, input_raw::mousePos());
}

void resetUiEvents() { presses().clear(); }

}  // namespace engine_parts
}  // namespace qb
