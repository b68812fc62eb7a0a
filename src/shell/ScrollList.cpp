/*
 * Scrolls a list by turning drag, wheel and keys into one distance per frame, which update()
 * passes to scrollTo(). That clamps the offset and, if it changed, calls layout() to move the
 * content and activate the rows in view. setRows() takes the same path when the number of rows
 * changes.
 */
#include "shell/ScrollList.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Screen.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

namespace {
// A row shown by less than this part of its height counts as out of view.
constexpr float kSliver = 0.01f;

float pointerWorldY() { return qb::camera::screenToWorld(qb::input::pointerPosition()).y; }
}  // namespace

void ScrollList::awake() {
    qb::Ref<ScrollList> self(this);
    qb::PointerDownTrigger* trigger = gameObject().getComponent<qb::PointerDownTrigger>();
    if (!trigger) trigger = gameObject().addComponent<qb::PointerDownTrigger>();
    trigger->onPointerDown.addPersistent([self] {
        if (ScrollList* l = self.get()) {
            l->dragging_ = true;
            l->dragY_ = pointerWorldY();
        }
    });
}

float ScrollList::viewHeight() const {
    const qb::RectTransform* r = gameObject().rect();
    return r ? r->size.y : 0;
}

float ScrollList::worldToLocal(float worldDelta) const {
    // World height of one local unit, from mapping two points one unit apart. At scale 0.5 a world
    // distance of 10 is 20 local units; a scale of 0 gives no movement instead of a division by
    // zero.
    const float scale =
            gameObject().worldMatrix().apply({0, 1}).y - gameObject().worldMatrix().apply({0, 0}).y;
    return scale > 0 ? worldDelta / scale : 0;
}

void ScrollList::update() {
    float by = 0;
    if (dragging_) {
        // The trigger reports only the press, so the release is found here by polling.
        if (qb::input::pointerHeld()) {
            const float y = pointerWorldY();
            by += worldToLocal(y - dragY_);  // the finger goes up: the rows follow it up
            dragY_ = y;
        } else {
            dragging_ = false;
        }
    }
    if (const float wheel = qb::input::scrollDelta(); wheel != 0) {
        const qb::Vec2 at = qb::input::mousePosition();
        const qb::RectTransform* r = gameObject().rect();
        // The wheel counts only while the mouse is over the list; its delta is taken as a screen
        // distance and converted to the list's units.
        if (r && r->containsWorld(qb::camera::screenToWorld(at).xy())) {
            const float down = qb::camera::screenToWorld({at.x, at.y + wheel}).y;
            by += worldToLocal(qb::camera::screenToWorld(at).y - down);
        }
    }
    // A page leaves one row of the old view visible: a view of 620 with rows of 62 moves 558, nine
    // rows. It is never less than one row.
    const float page = std::max(rowHeight, viewHeight() - rowHeight);
    if (qb::input::getKeyDown(qb::Key::ArrowDown)) by += rowHeight;
    if (qb::input::getKeyDown(qb::Key::ArrowUp)) by -= rowHeight;
    if (qb::input::getKeyDown(qb::Key::PageDown)) by += page;
    if (qb::input::getKeyDown(qb::Key::PageUp)) by -= page;
    if (by != 0) scrollTo(offset_ + by);
}

void ScrollList::setRows(int count) {
    rows_ = std::max(0, count);
    const float keep = offset_;
    // scrollTo() clamps to 0 or more, so -1 can never equal the new offset and its early return is
    // not taken.
    offset_ = -1;  // laid out anew whatever the offset
    scrollTo(keep);
}

void ScrollList::scrollTo(float offset) {
    // 100 rows of 62 in a view of 620 scroll at most 5580; rows that all fit give 0.
    const float most = std::max(0.0f, static_cast<float>(rows_) * rowHeight - viewHeight());
    offset = std::clamp(offset, 0.0f, most);
    if (offset == offset_) return;
    offset_ = offset;
    layout();
}

int ScrollList::firstShown() const {
    // At offset 61.5 with rows of 62, row 0 shows under 1%: 0.992 + 0.01 passes 1, so row 1 is the
    // first.
    return rows_ == 0 ? -1 : std::min(rows_ - 1, static_cast<int>(std::floor(offset_ / rowHeight + kSliver)));
}

int ScrollList::lastShown() const {
    if (rows_ == 0) return -1;
    const int last = static_cast<int>(std::ceil((offset_ + viewHeight()) / rowHeight - kSliver)) - 1;
    return std::clamp(last, 0, rows_ - 1);
}

void ScrollList::layout() {
    qb::GameObject* c = content.get();
    if (!c) return;
    c->localPosition.y = offset_;
    // For an empty list both are -1, so no index passes the test below and every child is hidden.
    const int first = firstShown(), last = lastShown();
    int i = 0;
    for (auto& row : c->children()) {
        row->setActive(i >= first && i <= last);
        ++i;
    }
}

}  // namespace quibrant
