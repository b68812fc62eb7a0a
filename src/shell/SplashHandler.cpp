#include "shell/SplashHandler.hpp"

#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Time.hpp"
#include "services/AdManager.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

namespace {

bool forcedUpdateShown() {
    AdManager* ads = AdManager::instance.get();
    qb::GameObject* screen = ads ? ads->forceUpdateScreen.get() : nullptr;
    return screen && screen->activeInHierarchy();
}

}  // namespace

void SplashHandler::start() {
    const int theme = GlobalScript::currentTheme;
    if (qb::Image* bg = bgImage.get(); bg && theme >= 0 && theme < static_cast<int>(themeBackgrounds.size()))
        bg->sprite = themeBackgrounds[static_cast<size_t>(theme)];
    startRoutine(loadingRoutine());
}

void SplashHandler::fixedUpdate() {
    if (forcedUpdateShown()) return;
    time += qb::Time::fixedDeltaTime();
    if (qb::Image* bar = Slider.get()) bar->fillAmount = time / kLoadSeconds;
    if (time > kLoadSeconds && !isLoad) {
        qb::debug::log("Load");
        if (ManageBgAu) ManageBgAu(GlobalScript::getMusic);
        isLoad = true;
        qb::Engine::get().loadSceneAsync(GlobalScript::getTutorial ? "NewGame" : "Tutorial");
    }
}

qb::Routine SplashHandler::loadingRoutine() {
    static const char* const kTexts[] = {"Loading.", "Loading..", "Loading...", "Loading"};
    for (;;) {
        for (const char* text : kTexts) {
            if (qb::Text* t = loadingText.get()) t->text = text;
            co_await qb::WaitForSeconds{kDotSeconds};
        }
    }
}

}  // namespace quibrant
