#pragma once
// Haptic pulses through navigator.vibrate, where the browser has it (elsewhere they do nothing).
#include "platform/Services.hpp"

namespace qb::web {

class WebHaptics : public Haptics {
public:
    void light() override;
    void medium() override;
};

}  // namespace qb::web
