#pragma once
// The splash screen: the current theme's background, a bar that fills over five seconds of game time
// and an animated "Loading" text; then the tutorial (first run) or the game. Held while the
// forced-update screen is shown. Needs DataHandler, AdManager and SoundHandler to exist as it starts.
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

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("SplashHandler")("Slider", Slider)("loadingText", loadingText)("bgImage", bgImage);
    }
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
