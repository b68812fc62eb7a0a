#include "shell/GlobalScript.hpp"

#include "board/GameData.hpp"
#include "platform/Engine.hpp"

namespace quibrant {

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

qb::Routine GlobalScript::waitForActive(float timeDelay, qb::Ref<qb::GameObject> obj, bool activeF) {
    co_await qb::WaitForSeconds{timeDelay};
    if (qb::GameObject* g = obj.get()) g->setActive(activeF);
}

void GlobalScript::ClickToRestart(bool homePage) {
    needToShowStartScreen = homePage;
    if (!homePage) GameData::Instance().ClearAllData();
    qb::Engine& engine = qb::Engine::get();
    engine.loadScene(engine.activeSceneIndex());
}

}  // namespace quibrant
