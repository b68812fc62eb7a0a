/*
 * Alternates between a pause, which update watches by comparing the clock with nextMoveTime, and a
 * sweep, which the tween carries out by itself. isCreated is set as a sweep starts and cleared by
 * the tween's completion, so sweeps don't overlap. The resting place is measured once, in awake.
 */
#include "shell/UIRibbonLight.hpp"

#include "platform/Random.hpp"
#include "platform/Screen.hpp"
#include "platform/Time.hpp"

namespace quibrant {

float UIRibbonLight::now() { return static_cast<float>(qb::Time::realtimeSinceStartup()); }

float UIRibbonLight::randomPause() const { return qb::random::range(duration.first, duration.second); }

void UIRibbonLight::awake() {
    rectTransform = gameObject().rect();
    const float parentWidth = parentRectTransform ? parentRectTransform->size.x : 0;
    // With a strip 100 wide, a parent 400 wide and centred anchors, this is 100 + 200 = 300: the
    // strip's near edge rests 50 outside the parent.
    sidePosition = (rectTransform ? rectTransform->size.x : 0) + parentWidth / 2;
    if (rectTransform) rectTransform->setAnchoredPosition({-sidePosition, 0});
    nextMoveTime = now() + randomPause();
}

// A fresh pause, so a strip that was hidden for long doesn't sweep the moment it returns.
void UIRibbonLight::onEnable() { nextMoveTime = now() + randomPause(); }

// A decoration only: no sweep of its own for a player who asked for less motion.
void UIRibbonLight::update() {
    if (!isCreated && now() >= nextMoveTime && !qb::screen::reducedMotion()) MoveRibbon();
}

int UIRibbonLight::quietFrames(const qb::FrameForecast& f) const {
    if (isCreated || qb::screen::reducedMotion()) return f.limit();
    // Rounded to float as now() is, so the forecast and update agree on the frame.
    for (int j = 1; j <= f.limit(); ++j)
        if (static_cast<float>(f.realTime(j)) >= nextMoveTime) return qb::FrameForecast::before(j);
    return f.limit();
}

void UIRibbonLight::MoveRibbon() {
    if (isCreated || !rectTransform) return;
    isCreated = true;
    // Counted from the planned end of the sweep, not from the tween's completion.
    nextMoveTime = now() + moveTime + randomPause();
    rectTransform->setAnchoredPosition({-sidePosition, 0});
    qb::Ref<UIRibbonLight> self(this);
    tweenCase =
            qb::tween::anchorPos(gameObject(), {sidePosition, 0}, moveTime).setRealtime().onComplete([self] {
                if (UIRibbonLight* r = self.get()) r->isCreated = false;
            });
}

}  // namespace quibrant
