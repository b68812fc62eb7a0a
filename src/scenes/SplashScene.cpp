#include "scenes/SplashScene.hpp"

#include "platform/Engine.hpp"
#include "scenes/PrivacyServices.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/SplashValues.hpp"
#include "scenes/UiKit.hpp"
#include "shell/SplashHandler.hpp"
#include "shell/VibrateManager.hpp"

namespace quibrant {

namespace sv = scene_values;
namespace spv = splash_values;

namespace {

qb::Image* loadingBar(qb::GameObject* canvas) {
    qb::GameObject* track =
            ui::rect(canvas, "SliderTrack", {spv::kBarWidth, spv::kBarHeight}, {0.5f, 0.5f}, {0, spv::kBarY});
    ui::image(track, qb::Color::rgb(spv::kBarTrackColor), spv::kBarHeight / 2);
    qb::GameObject* fill = ui::rect(track, "Slider", {spv::kBarWidth, spv::kBarHeight});
    qb::Image* bar = ui::image(fill, qb::Color::rgb(spv::kBarFillColor), spv::kBarHeight / 2);
    bar->fillMethod = qb::Image::Fill::Horizontal;
    bar->fillAmount = 0;
    return bar;
}

}  // namespace

void buildSplashScene() {
    // The app-wide components start here and survive every later load; the scenes that build them
    // again only add copies that remove themselves.
    qb::createObject("VibrateManager")->addComponent<VibrateManager>();
    scene_parts::dataHandler();
    scene_parts::soundHandler(false);  // the splash starts the music itself as it ends
    scene_parts::appServices();
    scene_parts::toast();
    scene_parts::privacyServices();

    qb::GameObject* bgRoot = ui::screenCanvas("Background", sv::kBackgroundOrder);
    // As large as the screen, so that the theme's picture fits it on any screen shape.
    qb::Image* bg = ui::image(ui::fullScreen(bgRoot, "BgImage"), qb::Color::rgb(sv::kBackgroundColor));

    qb::GameObject* canvas = ui::screenCanvas("Splash", sv::kHudOrder);
    qb::Text* title = ui::label(canvas, "Title", spv::kTitle, spv::kTitleFontSize, {1000, 220}, {0.5f, 0.5f},
                                {0, spv::kTitleY});
    title->bold = true;
    qb::Image* bar = loadingBar(canvas);
    qb::Text* loading = ui::label(canvas, "LoadingText", "Loading", spv::kLoadingFontSize, {600, 90},
                                  {0.5f, 0.5f}, {0, spv::kLoadingY});

    auto* splash = canvas->addComponent<SplashHandler>();
    splash->Slider = bar;
    splash->loadingText = loading;
    splash->bgImage = bg;
}

}  // namespace quibrant
