/*
 * Draws the trail by moving a single point, the far end of the newest segment. lineCreate pins
 * that end to a block before spawning the next segment there, update drags the new end while the
 * pointer is held, and the Destroy methods shorten or clear the trail. What changes lines must
 * also reset line and childLine, since the dragging goes through those two.
 */
#include "board/LineScript.hpp"

#include "platform/Assert.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Screen.hpp"

namespace quibrant {

namespace {
void setEnd(qb::LineRenderer* l, qb::Vec3 p) {
    if (l) l->setPosition(1, p);
}
void setUp(qb::LineRenderer& l, qb::Vec3 p, int order) {
    l.setPositionCount(2);
    l.useWorldSpace = false;  // the segment's own space coincides with the world
    l.numCapVertices = LineScript::kCapVertices;
    l.sortingOrder = order;
    // Both points start at the same place, so the segment has no length until update moves point
    // 1.
    l.setPosition(0, p);
    l.setPosition(1, p);
}
}  // namespace

void LineScript::update() {
    if (!line || !qb::input::primaryHeld()) return;
    qb::Vec3 w = qb::camera::screenToWorld(qb::input::primaryPosition());
    mousePos = {w.x, w.y, 0};
    setEnd(line.get(), mousePos);
    setEnd(childLine.get(), mousePos);
}

void LineScript::lineCreate(int /*index*/, qb::Vec3 pos, qb::Color color) {
    qb::Vec3 p{pos.x, pos.y, 0};
    // The old segment must be ended first: createLine points line and childLine at the new one.
    setEnd(line.get(), p);
    setEnd(childLine.get(), p);
    createLine(p, color);
}

void LineScript::createLine(qb::Vec3 pos, qb::Color color) {
    qb::GameObject* tmpl = linePrefab.get();
    QB_ASSERT(tmpl && "LineScript.linePrefab is empty: the scene must give the line template");
    if (!tmpl) return;
    qb::GameObject* segment = qb::instantiate(*tmpl, nullptr);
    makeTrailing(segment);
    if (qb::LineRenderer* l = line.get()) {
        l->material = material;
        l->material.color = color;
        setUp(*l, pos, kMainOrder);
    }
    if (qb::LineRenderer* c = childLine.get()) setUp(*c, pos, kCompanionOrder);
    lines.emplace_back(segment);
}

void LineScript::makeTrailing(qb::GameObject* segment) {
    line = segment ? segment->getComponent<qb::LineRenderer>() : nullptr;
    qb::GameObject* first = segment ? segment->child(0) : nullptr;
    childLine = first ? first->getComponent<qb::LineRenderer>() : nullptr;
}

void LineScript::DestroySingleLine(int index) {
    if (index < 1 || static_cast<size_t>(index) > lines.size()) return;
    qb::destroy(lines[static_cast<size_t>(index - 1)].get());
    lines.erase(lines.begin() + (index - 1));
    // With index 3, lines[2] goes and lines[1] trails again, its end leaving the block for the
    // finger; with index 1 nothing is left to trail.
    makeTrailing(index >= 2 ? lines[static_cast<size_t>(index - 2)].get() : nullptr);
}

void LineScript::DestroyAllLine() {
    for (auto& l : lines) qb::destroy(l.get());
    lines.clear();
    line = nullptr;
    childLine = nullptr;
}

}  // namespace quibrant
