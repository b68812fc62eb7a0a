#pragma once
// The settings pop-up: the sound, music and vibration switches, each coloured by its state, and the
// rate, privacy and share buttons, which need a connection: offline they say so and test it anew.
#include <string>

#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class SettingsHandler : public qb::Behaviour<SettingsHandler> {
public:
    qb::Ref<qb::Toggle> soundToggle;
    qb::Ref<qb::Toggle> musicToggle;
    qb::Ref<qb::Toggle> vibrationToggle;
    qb::Ref<qb::Toggle> largeTextToggle;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("SettingsHandler")("soundToggle", soundToggle)("musicToggle", musicToggle)(
                "vibrationToggle", vibrationToggle)("largeTextToggle", largeTextToggle);
    }
    qb::Color onColor;
    qb::Color offColor;
    /// The privacy-policy page.
    std::string privacyUrl;

    void start() override;

    void OnValueChangeSound(bool currentValue);
    void OnValueChangeMusic(bool currentValue);
    void OnValueChangeVibration(bool currentValue);
    /// Stores "LargeText" and draws every text at that size from the next frame on.
    void OnValueChangeLargeText(bool currentValue);
    /// Flips the stored sound switch; the toggle shows it the next time the pop-up starts.
    void ClickToSoundOnOff();
    void ClickToRate();
    void OnClickPrivacy();
    void ClickToShare();

    static constexpr const char* kShareSubject = "Download Now!\nQuibrant!";
    /// Where the platform copied the message instead of sharing it.
    static constexpr const char* kCopiedText = "Link copied to the clipboard!";
    /// Said by RATE US when the configuration names no store page to rate the game on.
    static constexpr const char* kNoRatingText = "Rating is not available right now.";
    /// The game's own address (the page's origin on the web): shared where a store link is missing.
    static std::string gameAddress();
    /// The share message for the two store links.
    static std::string shareText(const std::string& android, const std::string& ios);

private:
    /// True when online; otherwise the toast and a new connection test.
    bool online() const;
    /// Each switch in the colour of its state.
    void colorToggles() const;
};

}  // namespace quibrant
