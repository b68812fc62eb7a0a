/*
 * Passes pulses to the platform's haptics service, and does nothing when there is none or the
 * switch is off, so callers need no check of their own. The switch is read on each call.
 */
#include "shell/VibrateManager.hpp"

#include "platform/Platform.hpp"
#include "platform/Services.hpp"
#include "platform/SingleInstance.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void VibrateManager::awake() { qb::claimSingleInstance(Instance, this); }

void VibrateManager::PlayLightHaptic() {
    if (qb::Haptics* h = qb::services().haptics; h && GlobalScript::getVibration) h->light();
}

void VibrateManager::PlayHardHaptic() {
    if (qb::Haptics* h = qb::services().haptics; h && GlobalScript::getVibration) h->medium();
}

}  // namespace quibrant
