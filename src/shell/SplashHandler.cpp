/*
 * Runs two things side by side from start: fixedUpdate counts game time into the bar and, past the
 * limit, starts the music and requests the next scene, while loadingRoutine cycles the text. They
 * share no counter; both ask forcedUpdateShown for themselves, so the forced-update screen holds
 * them together and they carry on where they stood once it goes.
 */
#include "shell/SplashHandler.hpp"

#include <cassert>

#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Time.hpp"
#include "services/AdManager.hpp"
#include "shell/DataHandler.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/SoundHandler.hpp"

namespace quibrant {

namespace {

// False when there is no AdManager or no screen set, so the splash then runs on unhindered.
bool forcedUpdateShown() {
    AdManager* ads = AdManager::instance.get();
    qb::GameObject* screen = ads ? ads->forceUpdateScreen.get() : nullptr;
    return screen && screen->activeInHierarchy();
}

}  // namespace

void SplashHandler::start() {
    assert(DataHandler::inst && AdManager::instance && SoundHandler::instance &&
           "the splash scene builds DataHandler, AdManager and SoundHandler before its SplashHandler");
    assert(bgImage && Slider && loadingText && "SplashHandler needs its background, bar and text");
    DataHandler::inst->applyBackground(*bgImage);
    startRoutine(loadingRoutine());
}

void SplashHandler::fixedUpdate() {
    if (forcedUpdateShown()) return;
    time += qb::Time::fixedDeltaTime();
    if (qb::Image* bar = Slider.get()) bar->fillAmount = time / kLoadSeconds;
    if (time > kLoadSeconds && !isLoad) {
        qb::debug::log("Load");
        if (SoundHandler* sound = SoundHandler::instance.get()) sound->ManageBgAu(GlobalScript::getMusic);
        // The time stays over the limit while the scene loads, so without this flag each later
        // step would request the load again.
        isLoad = true;
        qb::Engine::get().loadSceneAsync(GlobalScript::getTutorial ? "NewGame" : "Tutorial");
    }
}

qb::Routine SplashHandler::loadingRoutine() {
    static const char* const kTexts[] = {"Loading.", "Loading..", "Loading...", "Loading"};
    for (;;) {
        for (const char* text : kTexts) {
            // Held by a forced update, nothing is loading: the text stands still with the bar.
            while (forcedUpdateShown()) co_await qb::WaitForSeconds{kDotSeconds};
            if (qb::Text* t = loadingText.get()) t->text = text;
            co_await qb::WaitForSeconds{kDotSeconds};
        }
    }
}

}  // namespace quibrant
