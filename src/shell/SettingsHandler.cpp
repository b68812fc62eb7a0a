/*
 * Links the settings switches to the stored preferences and runs the rate, privacy and share
 * buttons. start() copies the stored values into the switches; each change handler writes its
 * preference, applies any immediate effect and recolours the switches. The buttons first pass
 * through online(), which either lets them go on or tells the player there is no connection.
 */
#include "shell/SettingsHandler.hpp"

#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/Services.hpp"
#include "services/AdManager.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/NotificationHandler.hpp"
#include "shell/SoundHandler.hpp"

namespace quibrant {

namespace {
void show(const qb::Ref<qb::Toggle>& t, bool on) {
    // Set without notifying, so that displaying a stored value does not run the change handlers.
    if (qb::Toggle* toggle = t.get()) toggle->setIsOnWithoutNotify(on);
}
}  // namespace

void SettingsHandler::start() {
    show(soundToggle, GlobalScript::getSound);
    show(musicToggle, GlobalScript::getMusic);
    show(vibrationToggle, GlobalScript::getVibration);
    show(largeTextToggle, GlobalScript::getLargeText);
    colorToggles();
}

void SettingsHandler::OnValueChangeSound(bool currentValue) {
    GlobalScript::getSound = currentValue;
    colorToggles();
}

void SettingsHandler::OnValueChangeMusic(bool currentValue) {
    GlobalScript::getMusic = currentValue;
    // Music takes effect at once, so the sound handler is told as well; the sound and vibration
    // handlers only store their value.
    if (SoundHandler* sound = SoundHandler::instance.get()) sound->ManageBgAu(GlobalScript::getMusic);
    colorToggles();
}

void SettingsHandler::OnValueChangeVibration(bool currentValue) {
    GlobalScript::getVibration = currentValue;
    colorToggles();
}

void SettingsHandler::OnValueChangeLargeText(bool currentValue) {
    // Stored first because ApplyTextSize() is given no value.
    GlobalScript::getLargeText = currentValue;
    GlobalScript::ApplyTextSize();
    colorToggles();
}

void SettingsHandler::ClickToSoundOnOff() { GlobalScript::getSound = !GlobalScript::getSound; }

// Returns true only when an AdManager exists, which is why callers may use AdManager::instance
// unchecked after it. On false the player has already been told, and the ad configuration is
// requested again if there is a manager.
bool SettingsHandler::online() const {
    AdManager* ads = AdManager::instance.get();
    if (ads && ads->internetConnected) return true;
    if (NotificationHandler* toast = NotificationHandler::Instance.get())
        toast->ShowNotification("No internet connection!");
    if (ads) ads->FetchAdConfig();
    return false;
}

void SettingsHandler::ClickToRate() {
    if (!online()) return;
    const std::string& link = AdManager::instance->appLink_android;
    if (!link.empty()) {
        qb::application::openURL(link);
        return;
    }
    // Reached when connected but without a store link to open.
    if (NotificationHandler* toast = NotificationHandler::Instance.get())
        toast->ShowNotification(kNoRatingText);
}

void SettingsHandler::OnClickPrivacy() {
    if (online()) qb::application::openURL(privacyUrl);
}

std::string SettingsHandler::shareText(const std::string& android, const std::string& ios) {
    return "\nQuibrant is most relaxing game!!\nDownload Now!\nAndroid : " + android + "\n iOS : " + ios +
           "\nThank you";
}

// Stands in for a store link that is not set. If both are missing, both lines of the message show
// this address.
std::string SettingsHandler::gameAddress() { return qb::services().serverOrigin + "/"; }

void SettingsHandler::ClickToShare() {
    if (!online()) return;
    const AdManager& ads = *AdManager::instance;
    // A message never ends in an empty link: a missing store link gives way to the game's own address.
    const std::string android = ads.appLink_android.empty() ? gameAddress() : ads.appLink_android;
    const std::string ios = ads.appLink_ios.empty() ? gameAddress() : ads.appLink_ios;
    const std::string text = shareText(android, ios);
    // Noted before the sheet is looked up, so it is recorded even when there is no sheet or the
    // player cancels.
    qb::traffic::noteShared(kShareSubject, text, android);
    qb::ShareSheet* sheet = qb::services().share;
    if (!sheet) {
        qb::debug::logError("Share: no share sheet on this platform");
        return;
    }
    // The message names both links, but the separate link argument is the Android one. The
    // callback captures nothing and looks up the toast when it runs, so it does not depend on this
    // object still existing. Only a copy to the clipboard gets a toast; other results are just
    // logged.
    sheet->share(kShareSubject, text, android, [](const std::string& result, const std::string& app) {
        qb::debug::log("Share result: " + result + ", selected app: " + app);
        if (result != qb::ShareSheet::kCopied) return;
        if (NotificationHandler* toast = NotificationHandler::Instance.get())
            toast->ShowNotification(kCopiedText);
    });
}

// Colours follow the switches' own state, not the preferences. A switch, image or knob that is not
// there is skipped.
void SettingsHandler::colorToggles() const {
    for (const qb::Ref<qb::Toggle>* t : {&soundToggle, &musicToggle, &vibrationToggle, &largeTextToggle}) {
        qb::Toggle* toggle = t->get();
        if (!toggle) continue;
        if (qb::Image* track = toggle->gameObject().getComponent<qb::Image>())
            track->color = toggle->isOn() ? onColor : offColor;
        // The knob sits at the end of the track that names the state.
        if (qb::GameObject* knob = toggle->gameObject().find("Knob"))
            if (qb::RectTransform* r = knob->rect()) {
                // Half the free width less a margin of 8: a track of 120 and a knob of 40 give 32,
                // so the knob sits at 32 when on and -32 when off.
                const float travel = (toggle->gameObject().rect()->size.x - r->size.x) / 2 - 8;
                r->setAnchoredPosition({toggle->isOn() ? travel : -travel, 0});
            }
    }
}

}  // namespace quibrant
