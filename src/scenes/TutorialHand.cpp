/*
 * Plays a looping drag demonstration along a list of points, with everything worked out from one
 * clock. Choosing a state copies its path and restarts the clock; each update advances the clock,
 * wraps it at the cycle's length and passes a rounded time on. The pose is then computed from that
 * time and the points alone, so no step depends on the pose before it.
 */
#include "scenes/TutorialHand.hpp"

#include <algorithm>
#include <cmath>

#include "platform/Time.hpp"
#include "platform/Tween.hpp"

namespace quibrant {

// A state with no entry in paths leaves the points empty, and update and pose then return at once.
// Otherwise the hand is put at the path's start, fully transparent, without waiting for the next
// update.
void TutorialHand::follow(const std::string& state) {
    points_.clear();
    for (auto& [name, path] : paths)
        if (name == state) points_ = path;
    t_ = 0;
    pose(0);
}

float TutorialHand::cycleLength() const {
    // Two points make one segment and a cycle of 2.3 seconds; each further point adds half a
    // second.
    const size_t segments = points_.empty() ? 0 : points_.size() - 1;
    return kAppear + kPress + kSegment * static_cast<float>(segments) + kHold + kLift + kFade + kRest;
}

void TutorialHand::update() {
    if (points_.empty()) return;
    t_ = std::fmod(t_ + qb::Time::deltaTime(), cycleLength());
    // Posed on a clock of its own: between two of its ticks the hand stays put and the screen, which
    // only redraws what changed, draws nothing.
    pose(std::floor(t_ * kPoseRate) / kPoseRate);
}

void TutorialHand::pose(float t) {
    if (points_.empty()) return;
    const size_t segments = points_.size() - 1;
    const float moveEnd = kAppear + kPress + kSegment * static_cast<float>(segments);
    float alpha = 1, press = 0;  // press: 0 lifted, 1 fully down
    qb::Vec3 at = points_.front();
    size_t reached = 0;  // points passed so far
    if (t < kAppear) {
        alpha = t / kAppear;
    } else if (t < kAppear + kPress) {
        press = (t - kAppear) / kPress;
    } else if (t < moveEnd) {
        press = 1;
        const float s = (t - kAppear - kPress) / kSegment;
        // On a three-point path at t = 1.3, s is 1.5: one point is passed and the hand is halfway
        // to the last. The clamp keeps reached + 1 a valid index. A single point gives no moving
        // time, so segments - 1 is not evaluated for it.
        reached = std::min(static_cast<size_t>(s), segments - 1);
        const float f = qb::evaluateEase(qb::Ease::InOutSine, s - static_cast<float>(reached));
        at = qb::lerp(points_[reached], points_[reached + 1], f);
    } else {
        at = points_.back();
        reached = segments;
        const float after = t - moveEnd;
        if (after < kHold) {
            press = 1;
        } else if (after < kHold + kLift) {
            press = 1 - (after - kHold) / kLift;
        } else {
            const float fade = (after - kHold - kLift) / kFade;
            // Held at zero through the rest, when fade has run past 1.
            alpha = std::max(0.0f, 1 - fade);
        }
    }
    qb::GameObject& g = gameObject();
    g.localPosition = at;
    if (qb::CanvasGroup* cg = group.get()) cg->alpha = alpha;
    if (qb::GameObject* p = picture.get()) {
        const float k = 1 - 0.12f * press;
        p->localScale = {k, k, 1};
    }
    if (qb::Image* r = ring.get()) {
        r->color.a = 0.45f * press;
        const float k = 0.6f + 0.4f * press;
        r->gameObject().localScale = {k, k, 1};
    }
    if (qb::LineRenderer* line = trail.get()) {
        // The trail lives under the hand: its points are relative to where the hand is now.
        line->positions.clear();
        // Drawn while the hand drags, holds and lifts, but not during the first press.
        if (press > 0 && reached + 1 <= points_.size() && t >= kAppear + kPress) {
            for (size_t i = 0; i <= reached && i < points_.size(); ++i)
                line->positions.push_back(points_[i] - at);
            line->positions.push_back({0, 0, 0});
        }
    }
}

}  // namespace quibrant
