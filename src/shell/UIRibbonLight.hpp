#pragma once
// A light strip that sweeps across its parent from just outside the left edge to just outside the
// right one, then rests for a random pause. Counts real time, so it keeps going under a paused clock.
#include <utility>

#include "platform/Component.hpp"
#include "platform/Tween.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class UIRibbonLight : public qb::Behaviour<UIRibbonLight> {
public:
    qb::Ref<qb::RectTransform> parentRectTransform;  ///< the area swept across
    float moveTime = 1;                              ///< seconds one sweep takes
    std::pair<float, float> duration{2, 4};          ///< (minimum, maximum) pause between sweeps, seconds
    float nextMoveTime = 0;                          ///< real time at which the next sweep may start
    float sidePosition = 0;                          ///< resting distance from the centre, out of view
    qb::Ref<qb::RectTransform> rectTransform;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("UIRibbonLight")("parentRectTransform", parentRectTransform);
    }
    qb::TweenHandle tweenCase;
    bool isCreated = false;  ///< a sweep is running

    void awake() override;
    void onEnable() override;
    void update() override;
    /// Quiet until the next sweep is due (its pause draws on the shared random source, so it must
    /// start in the frame it would in real time).
    int quietFrames(const qb::FrameForecast& f) const override;

    /// Starts a sweep now unless one is running.
    void MoveRibbon();

private:
    float randomPause() const;
    static float now();
};

}  // namespace quibrant
