// window.quibrant.state(): the automation snapshot plus, per board cell, the block's rectangle in CSS
// pixels of the canvas (the page adds the canvas's offset), so that browser tests can touch real
// blocks; window.quibrant.objectRect(name): the same for the first active object of that name (a
// button). Both read the scene and change nothing.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Json.hpp"
#include "platform/Screen.hpp"
#include "ports/web/StateReports.hpp"
#include "scenes/Automation.hpp"

namespace qb::web {
namespace {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// The bounding box on screen of a centred rectangle of `size` under the world matrix `m`.
ScreenRect boundsOf(const Affine2& m, Vec2 size) {
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}}) {
        Vec2 w = m.apply({corner.x * size.x, corner.y * size.y});
        Vec2 s = camera::worldToScreen({w.x, w.y, 0});
        minX = std::min(minX, s.x);
        maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The drawn face of the block standing at world (x, y): the nearest rectangle of an object named
// "Block..." (the board names its blocks "Block_column_row_number"). A block that is not drawn (it flies, it
// is hidden) gets a zero-sized rectangle at its place.
ScreenRect blockRect(const DrawList& list, float x, float y) {
    const DrawItem* best = nullptr;
    float bestDistance = 0.5f;  // world units: less than half a block's pitch
    for (const DrawItem& d : list.items) {
        if (d.kind != DrawItem::Kind::Rect || !d.object || d.object->name.rfind("Block", 0) != 0) continue;
        float distance = std::hypot(d.transform.tx - x, d.transform.ty - y);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &d;
        }
    }
    if (best) return boundsOf(best->transform, best->size);
    Vec2 s = camera::worldToScreen({x, y, 0});
    return {s.x, s.y, 0, 0};
}

Json rectJson(const ScreenRect& r) {
    return {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

}  // namespace
}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_state() {
    static std::string text;
    static qb::DrawList list;
    qb::Json state = quibrant::automation::snapshot();
    qb::web::state_reports::takeInto(state);
    quibrant::automation::addTrailingKeys(state);
    if (state.contains("board") && state["board"].is_array()) {
        qb::buildDrawList(list);
        for (auto& cell : state["board"]) {
            if (!cell.contains("x") || !cell.contains("y")) continue;
            qb::web::ScreenRect r = qb::web::blockRect(list, cell["x"].get<float>(), cell["y"].get<float>());
            cell["rect"] = qb::web::rectJson(r);
        }
    }
    text = state.dump();
    return text.c_str();
}

/// The rectangle of the first active object named `name`, or "null" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_object_rect(const char* name) {
    static std::string text;
    qb::GameObject* obj = qb::Engine::get().findObject(name);
    text = obj && obj->rect()
                   ? qb::web::rectJson(qb::web::boundsOf(obj->worldMatrix(), obj->rect()->size)).dump()
                   : "null";
    return text.c_str();
}
