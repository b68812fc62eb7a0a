#pragma once
// Haptic pulses, given only while the "Vibration" switch is on. App-wide: the first one created stays.
#include "platform/Component.hpp"

namespace quibrant {

class VibrateManager : public qb::Behaviour<VibrateManager> {
public:
    static inline qb::Ref<VibrateManager> Instance;

    void awake() override;
    void PlayLightHaptic();
    void PlayHardHaptic();
};

}  // namespace quibrant
