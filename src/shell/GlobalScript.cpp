/*
 * Carries out the shared helpers on preferences and static state, so callers need no object.
 * ClickToRestart leaves its choice in needToShowStartScreen, which outlasts the reload it then
 * asks for.
 */
#include "shell/GlobalScript.hpp"

#include <algorithm>

#include "board/GameData.hpp"
#include "platform/Engine.hpp"
#include "platform/Screen.hpp"

namespace quibrant {

int32_t WalletPref::get() const {
    const int32_t stored = qb::prefs().getInt(key_, 0);
    return stored < 0 ? 0 : stored;
}

WalletPref& WalletPref::operator=(int64_t v) {
    // Clamped while still 64 bits wide, before narrowing: 2147483640 + 10 stores 2147483647, and 5
    // - 8 stores 0.
    qb::prefs().setInt(key_, static_cast<int32_t>(std::clamp<int64_t>(v, 0, kMax)));
    return *this;
}

void GlobalScript::resetFlags() {
    needToShowStartScreen = true;
    showRateUs = false;
    removeAds = false;
}

void GlobalScript::playSound(qb::AudioSource* audioSource, const qb::AudioClip& audioClip,
                             bool increasePitch) {
    if (!getSound || !audioSource) return;
    audioSource->clip = audioClip;
    audioSource->play();
    // After starting, so the first sound of a chain plays at pitch 1.
    if (increasePitch) audioSource->pitch += kPitchStep;
}

void GlobalScript::ResetPitch(qb::AudioSource& au) { au.pitch = 1; }

void GlobalScript::ApplyTextSize() { qb::screen::setTextScale(getLargeText ? kLargeTextScale : 1.0f); }

qb::Routine GlobalScript::waitForActive(float timeDelay, qb::Ref<qb::GameObject> obj, bool activeF) {
    co_await qb::WaitForSeconds{timeDelay};
    // The object may be gone after the wait, so the reference is resolved only now.
    if (qb::GameObject* g = obj.get()) g->setActive(activeF);
}

void GlobalScript::ClickToRestart(bool homePage) {
    needToShowStartScreen = homePage;
    // The start screen plays the classic board; the daily one is chosen there each time.
    if (homePage) GameData::daily = false;
    // Cleared before the load is requested, so the reloaded scene does not find the old game.
    if (!homePage) GameData::Instance().ClearAllData();
    qb::Engine& engine = qb::Engine::get();
    engine.loadScene(engine.activeSceneIndex());
}

}  // namespace quibrant
