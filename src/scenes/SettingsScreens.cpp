// The settings pop-up's content, the app-wide music player and the click sound on the buttons.
#include <functional>
#include <string>

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Platform.hpp"
#include "scenes/PopUpKit.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SceneValues.hpp"
#include "scenes/ThemeValues.hpp"
#include "scenes/UiKit.hpp"
#include "services/ConsentManager.hpp"
#include "shell/ButtonClickSound.hpp"
#include "shell/SettingsHandler.hpp"
#include "shell/SoundHandler.hpp"

namespace quibrant::scene_parts {

namespace sv = scene_values;
namespace tv = theme_values;

namespace {

// Tall enough for the full column: counted from the panel's centre, the switches sit at 520, 390,
// 260 and 130, the link buttons at -20, -150, -280 and -410, and CLOSE at -655. Another row takes
// 130 of the 125 units free between the last link and CLOSE, so it needs a taller panel.
constexpr qb::Vec2 kSettingsPanelSize{820, 1520};
// Centre to centre: leaves 10 units between the 120-high switch rows and 20 between the 110-high
// buttons.
constexpr float kRowPitch = 130;
constexpr qb::Vec2 kToggleSize{190, 96};
constexpr float kMusicLength = 32;  // seconds of the synthesised loop

/// A switch row: the caption on the left, the switch (a track with a knob) on the right.
qb::Toggle* switchRow(ui::PopUp& p, const char* name, const char* caption, float y,
                      qb::Function<void(bool)> changed) {
    qb::GameObject* row = ui::rect(p.panel, name, {660, 120}, {0.5f, 0.5f}, {0, y});
    // Half the caption's width as the offset puts its left edge on the row's. It ends at 420 and
    // the track starts at 470, so the two never overlap.
    qb::Text* t = ui::label(row, "Caption", caption, sv::kBodyFontSize, {420, 100}, {0, 0.5f}, {210, 0});
    t->align = qb::Text::Align::Left;
    // The last three letters of the name are cut, so "SoundRow" gives "SoundToggle"; a row's name
    // has to end in "Row" for this to read right.
    qb::GameObject* track =
            ui::rect(row, std::string(name).substr(0, std::string(name).size() - 3) + "Toggle", kToggleSize,
                     {1, 0.5f}, {-kToggleSize.x / 2, 0});
    ui::image(track, qb::Color::rgb(tv::kToggleOffColor), kToggleSize.y / 2)->raycastTarget = true;
    // 80 units, which leaves 8 of the track showing above and below the knob.
    const float knob = kToggleSize.y - 16;
    ui::image(ui::rect(track, "Knob", {knob, knob}), qb::Color::rgb(0xFFFFFF), knob / 2);
    auto* toggle = track->addComponent<qb::Toggle>();
    toggle->onValueChanged.addPersistent(std::move(changed));
    p.popsIn(row);
    return toggle;
}

// Turns a component's bool method into a switch callback. The component is looked up through the
// Ref at every change, so a change that arrives when it is gone is dropped instead of calling
// through a stale pointer.
template <class T>
qb::Function<void(bool)> bindBool(T* comp, void (T::*method)(bool)) {
    qb::Ref<T> ref(comp);
    return [ref, method](bool v) {
        if (T* t = ref.get()) (t->*method)(v);
    };
}

}  // namespace

// `consent` may be null: the privacy choices button is then left out and its place stays empty, as
// CLOSE hangs from the panel's bottom edge and does not move up.
PopUpHandler* settingsPopUp(qb::GameObject* root, GuiHandler& gui, ConsentManager* consent) {
    ui::PopUp p = ui::popUp(root, "SettingPopUp", kSettingsPanelSize);
    const float top = kSettingsPanelSize.y / 2;
    p.popsIn(ui::label(p.panel, "Title", "SETTINGS", sv::kTitleFontSize * 0.8f, {760, 130}, {0.5f, 0.5f},
                       {0, top - 110})
                     ->owner());
    // Inactive before SettingsHandler is added, so the handler does not wake with its toggles,
    // colours and address unset. The pop-up is also returned in this state.
    p.root->setActive(false);
    auto* settings = p.root->addComponent<SettingsHandler>();
    settings->onColor = qb::Color::rgb(tv::kToggleOnColor);
    settings->offColor = qb::Color::rgb(tv::kToggleOffColor);
    settings->privacyUrl = qb::services().serverOrigin + "/privacy";
    float y = top - 240;
    settings->soundToggle =
            switchRow(p, "SoundRow", "Sound", y, bindBool(settings, &SettingsHandler::OnValueChangeSound));
    settings->musicToggle = switchRow(p, "MusicRow", "Music", y -= kRowPitch,
                                      bindBool(settings, &SettingsHandler::OnValueChangeMusic));
    settings->vibrationToggle = switchRow(p, "VibrationRow", "Vibration", y -= kRowPitch,
                                          bindBool(settings, &SettingsHandler::OnValueChangeVibration));
    settings->largeTextToggle = switchRow(p, "LargeTextRow", "Large text", y -= kRowPitch,
                                          bindBool(settings, &SettingsHandler::OnValueChangeLargeText));
    struct Link {
        const char* name;
        const char* caption;
        void (SettingsHandler::*action)();
    };
    const Link links[] = {{"RateButton", "RATE US", &SettingsHandler::ClickToRate},
                          {"PrivacyButton", "PRIVACY POLICY", &SettingsHandler::OnClickPrivacy},
                          {"ShareButton", "SHARE", &SettingsHandler::ClickToShare}};
    // 150 in all, a wider step that sets the links apart from the switches.
    y -= kRowPitch + 20;
    for (const Link& l : links) {
        p.popsIn(ui::button(p.panel, l.name, l.caption, "", {760, 110}, {0.5f, 0.5f}, {0, y},
                            qb::Color::rgb(sv::kQuietButtonColor), ui::bind(settings, l.action))
                         ->owner());
        // After the loop y is already the next free place, which the consent button takes.
        y -= kRowPitch;
    }
    // The consent form again, for a player who wants to change the answer given at the first launch.
    if (consent)
        p.popsIn(ui::button(p.panel, "PrivacyChoicesButton", "PRIVACY CHOICES", "", {760, 110}, {0.5f, 0.5f},
                            {0, y}, qb::Color::rgb(sv::kQuietButtonColor),
                            ui::bind(consent, &ConsentManager::ShowConsentFromForCorrection))
                         ->owner());
    p.popsIn(ui::button(p.panel, "CloseButton", "CLOSE", "", sv::kButtonSize, {0.5f, 0},
                        {0, 40 + sv::kButtonSize.y / 2}, qb::Color::rgb(sv::kButtonColor),
                        ui::bind(&gui, &GuiHandler::SettingCloseClick))
                     ->owner());
    return p.handler;
}

void soundHandler(bool playOnStart) {
    qb::GameObject* obj = qb::createObject("SoundHandler");
    obj->setActive(false);  // filled in before it wakes
    auto* au = obj->addComponent<qb::AudioSource>();
    au->clip = {"bgMusic", kMusicLength};
    au->loop = true;
    au->volume = 0.5f;
    auto* sound = obj->addComponent<SoundHandler>();
    sound->bgAu = au;
    sound->playOnStart = playOnStart;
    obj->setActive(true);
}

// Call it once the screen is built, as buttons added later stay silent. Repeating it is harmless:
// a button that has its click sound is skipped. All the buttons share `source`.
void clickSounds(qb::GameObject* root, qb::AudioSource* source) {
    // A named Function, because the lambda has to call itself for the children. It captures by
    // reference, so it must not be kept beyond this call.
    qb::Function<void(qb::GameObject&)> visit = [&](qb::GameObject& g) {
        if (g.getComponent<qb::Button>() && !g.getComponent<ButtonClickSound>()) {
            auto* click = g.addComponent<ButtonClickSound>();
            click->AudioSource = source;
            click->ClickSound = {"buttonClick", 0.1f};
        }
        for (auto& ch : g.children()) visit(*ch);
    };
    visit(*root);
}

}  // namespace quibrant::scene_parts
