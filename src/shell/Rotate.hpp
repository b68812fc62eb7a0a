#pragma once
// Spins its object at a constant rate: `dir` × `speed` degrees about its own axes every fixed step.
#include "platform/Component.hpp"

namespace quibrant {

class Rotate : public qb::Behaviour<Rotate> {
public:
    qb::Vec3 dir{0, 0, 1};  ///< rotation axis and direction, in Euler degrees per unit of speed
    float speed = 1;
    /// When above 0, the turn shows in whole steps of this many degrees (a large faint decoration
    /// turning slowly repaints its area a few times a second rather than every frame).
    float showStep = 0;

    void fixedUpdate() override;
    /// A decoration: its fixed steps may run together.
    int quietFrames(const qb::FrameForecast& f) const override { return f.limit(); }

private:
    float turned_ = 0;  ///< degrees turned in all, of which `shown_` are shown
    float shown_ = 0;
};

}  // namespace quibrant
