#pragma once
// Deactivates its object a fixed time after each activation (a self-hiding indicator).
#include "platform/Component.hpp"

namespace quibrant {

class HideAfter : public qb::Behaviour<HideAfter> {
public:
    float seconds = 1;

    void onEnable() override {
        stopRoutine(pending_);
        pending_ = invoke([this] { gameObject().setActive(false); }, seconds);
    }

private:
    qb::RoutineHandle pending_;
};

}  // namespace quibrant
