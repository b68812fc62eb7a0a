/*
 * Moves the toast through its phases, which follow from `isShowing` and whether the panel is
 * active. ShowNotification() sets both, update() eases the panel down and counts the time, then
 * clears `isShowing`, eases the panel up and deactivates it.
 */
#include "shell/NotificationHandler.hpp"

#include <algorithm>

#include "platform/SingleInstance.hpp"
#include "platform/Time.hpp"

namespace quibrant {

void NotificationHandler::awake() { qb::claimSingleInstance(Instance, this, true); }

qb::GameObject* NotificationHandler::panel() const {
    qb::RectTransform* r = notificationContainer.get();
    return r ? r->owner() : nullptr;
}

void NotificationHandler::ShowNotification(const std::string& str) {
    if (qb::GameObject* p = panel()) p->setActive(true);
    dummyTime = 0;
    if (qb::Text* t = text.get()) t->text = str;
    isShowing = true;
}

void NotificationHandler::CloseNotificationOnPointerDown() {
    // Fills the timer instead of ending the phase here, so the next update() does it in the usual
    // way.
    if (isShowing) dummyTime = timeOfNotification;
}

int NotificationHandler::quietFrames(const qb::FrameForecast& f) const {
    const qb::GameObject* p = panel();
    // A leaving toast counts too, since it still moves after `isShowing` is cleared.
    return p && p->activeSelf() ? 1 : f.limit();
}

const char* NotificationHandler::phase() const {
    qb::GameObject* p = panel();
    if (!p || !p->activeSelf()) return "hidden";
    return isShowing ? "showing" : "leaving";
}

void NotificationHandler::stepTowards(qb::Vec2 goal) {
    qb::RectTransform* r = notificationContainer.get();
    // Capped at 1 so that a long frame lands on the goal instead of passing it: 0.2 s × 8 would be
    // 1.6.
    const float f = std::min(1.0f, kEaseRate * qb::Time::deltaTime());
    const qb::Vec2 p = r->anchoredPosition();
    r->setAnchoredPosition(p + (goal - p) * f);
}

// Game time throughout, so a toast stands still while a full-screen ad has stopped the clock.
void NotificationHandler::update() {
    qb::GameObject* p = panel();
    if (!p) return;
    if (isShowing) {
        // Each step covers only part of the remaining way, so the movement stops one unit short of
        // the goal rather than waiting to reach it.
        if (notificationContainer->anchoredPosition().y > kArrivedAbove) stepTowards(kShownPosition);
        dummyTime += qb::Time::deltaTime();
        if (dummyTime >= timeOfNotification) isShowing = false;
    } else if (p->activeSelf()) {
        stepTowards(kHiddenPosition);
        if (notificationContainer->anchoredPosition().y > kGoneAbove) p->setActive(false);
    }
}

}  // namespace quibrant
