#pragma once
// The splash screen: the current theme's background, a bar that fills over five seconds of game time
// and an animated "Loading" text; then the tutorial (first run) or the game. Held while the
// forced-update screen is shown.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Routine.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class SplashHandler : public qb::Behaviour<SplashHandler> {
public:
    static constexpr float kLoadSeconds = 5;
    static constexpr float kDotSeconds = 0.2f;

    qb::Ref<qb::Image> Slider;
    qb::Ref<qb::Text> loadingText;
    qb::Ref<qb::Image> bgImage;
    /// The background picture of each theme, by theme index. Until the themes' picture list is wired in
    /// it stays empty and the scene's own background shows.
    std::vector<std::string> themeBackgrounds;
    /// Starts or stops the background music; the music player's ManageBgAu once it exists. Unset: no
    /// music.
    std::function<void(bool on)> ManageBgAu;

    void start() override;
    void fixedUpdate() override;

    float elapsed() const { return time; }
    bool loading() const { return isLoad; }

private:
    qb::Routine loadingRoutine();

    float time = 0;
    bool isLoad = false;
};

}  // namespace quibrant
