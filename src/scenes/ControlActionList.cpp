/*
 * Fills a lookup table in which a pair of texts, a class name and a method name, leads to a
 * pointer to that class's member function, so an action can be asked for by text alone. The rows
 * hand over pointers and call none of the methods, and no row passes an object: the target is
 * picked when an action runs, as with the first light strip on screen or the theme entry chosen by
 * its theme. The scene builders bind many of the same methods straight to their controls, so a
 * press and a named action can end in the same code.
 */
#include "scenes/ControlActionList.hpp"

#include "board/GameMaster.hpp"
#include "platform/ControlActions.hpp"
#include "rewards/BadgeHandler.hpp"
#include "rewards/CoinVFXHandler.hpp"
#include "rewards/GameOver.hpp"
#include "rewards/HammerHandler.hpp"
#include "services/AdManager.hpp"
#include "services/ServerData.hpp"
#include "shell/DailyBoard.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"
#include "shell/LeaderboardHandler.hpp"
#include "shell/NotificationHandler.hpp"
#include "shell/PopUpHandler.hpp"
#include "shell/SettingsHandler.hpp"
#include "shell/SoundHandler.hpp"
#include "shell/TextField.hpp"
#include "shell/ThemeHandler.hpp"
#include "shell/ThemeItem.hpp"
#include "shell/UIRibbonLight.hpp"
#include "tutorial/TutorialGameMaster.hpp"

namespace quibrant {

// The compiler checks the member pointer in a row but not the two texts beside it. After a method
// is renamed, the old pointer stops compiling, while a stale text still builds and keeps the old
// name as the key. In each row the texts repeat the class and the member letter for letter, and a
// new row has to keep to that for callers to find it under its code name.
void registerControlActions() {
    namespace ca = qb::control_actions;
    // The HUD's pause button is bound directly to this same method, so a change to it affects both
    // the button and the named action.
    ca::add<GameMaster>("GameMaster", "ClickToPause", &GameMaster::ClickToPause);
    ca::add<GameMaster>("GameMaster", "ClickToClosePause", &GameMaster::ClickToClosePause);
    ca::add<GameMaster>("GameMaster", "PauseHomeClick", &GameMaster::PauseHomeClick);
    ca::add<GameMaster>("GameMaster", "HomeAssuranceQuitClick", &GameMaster::HomeAssuranceQuitClick);
    // The spelling differs from the row above, and the text follows the member. Changing the text
    // alone would still compile but would change the key that callers have to send.
    ca::add<GameMaster>("GameMaster", "HomeAssiranceCloseClick", &GameMaster::HomeAssiranceCloseClick);
    ca::add<GameMaster>("GameMaster", "ClickToHome", &GameMaster::ClickToHome);
    // The HUD's restart button is not bound to this method: its handler only activates the
    // confirmation object. Asking for this action by name therefore takes a different path from
    // pressing that button.
    ca::add<GameMaster>("GameMaster", "ClickToReStart", &GameMaster::ClickToReStart);
    ca::add<GameMaster>("GameMaster", "ClickToRevive", &GameMaster::ClickToRevive);
    ca::add<GameMaster>("GameMaster", "ClickUseCrackBlack", &GameMaster::ClickUseCrackBlack);
    ca::add<GameMaster>("GameMaster", "ChangeTheme", &GameMaster::ChangeTheme);
    ca::add<GameMaster>("GameMaster", "ClickToUndo", &GameMaster::ClickToUndo);
    ca::add<HomeHandler>("HomeHandler", "ClickToPlay", &HomeHandler::ClickToPlay);
    // TutorialGameMaster registers a ClickToStart as well, just as GameOver repeats ClickToRevive
    // and ClickToReStart from GameMaster. The method name alone is ambiguous for these three, and
    // the class text tells them apart.
    ca::add<HomeHandler>("HomeHandler", "ClickToStart", &HomeHandler::ClickToStart);
    ca::add<HomeHandler>("HomeHandler", "ClickToWatchVideoForCoins", &HomeHandler::ClickToWatchVideoForCoins);
    ca::add<HomeHandler>("HomeHandler", "ClickToLeaderBoard", &HomeHandler::ClickToLeaderBoard);
    // The leader-board builder adds a DailyBoard to the start screen only if gui.StartScreen is
    // already set, so gameScreens has to run before it for that target to exist.
    ca::add<DailyBoard>("DailyBoard", "ClickToDaily", &DailyBoard::ClickToDaily);
    ca::add<LeaderboardHandler>("LeaderboardHandler", "ClickClassic", &LeaderboardHandler::ClickClassic);
    ca::add<LeaderboardHandler>("LeaderboardHandler", "ClickDaily", &LeaderboardHandler::ClickDaily);
    ca::add<LeaderboardHandler>("LeaderboardHandler", "ClickDay", &LeaderboardHandler::ClickDay);
    ca::add<LeaderboardHandler>("LeaderboardHandler", "ClickWeek", &LeaderboardHandler::ClickWeek);
    ca::add<LeaderboardHandler>("LeaderboardHandler", "ClickAll", &LeaderboardHandler::ClickAll);
    // Both the SAVE button and the name field's submit event are bound to this method, so it has
    // to work from either source.
    ca::add<LeaderboardHandler>("LeaderboardHandler", "ClickToSaveName",
                                &LeaderboardHandler::ClickToSaveName);
    ca::add<LeaderboardHandler>("LeaderboardHandler", "SetPlayerName", &LeaderboardHandler::SetPlayerName);
    ca::add<LeaderboardHandler>("LeaderboardHandler", "CloseClick", &LeaderboardHandler::CloseClick);
    ca::add<TextField>("TextField", "OnValueChanged", &TextField::OnValueChanged);
    ca::add<TextField>("TextField", "OnSubmit", &TextField::OnSubmit);
    ca::add<GuiHandler>("GuiHandler", "HomeSettingClick", &GuiHandler::HomeSettingClick);
    ca::add<GuiHandler>("GuiHandler", "HomeAddCoinClick", &GuiHandler::HomeAddCoinClick);
    ca::add<GuiHandler>("GuiHandler", "HomeThemeClick", &GuiHandler::HomeThemeClick);
    ca::add<GuiHandler>("GuiHandler", "SettingCloseClick", &GuiHandler::SettingCloseClick);
    ca::add<GuiHandler>("GuiHandler", "AddCoinCloseClick", &GuiHandler::AddCoinCloseClick);
    ca::add<GuiHandler>("GuiHandler", "AddCoinWatchClick", &GuiHandler::AddCoinWatchClick);
    ca::add<GuiHandler>("GuiHandler", "ClickToWatchVideo", &GuiHandler::ClickToWatchVideo);
    ca::add<GuiHandler>("GuiHandler", "ThemeCloseClick", &GuiHandler::ThemeCloseClick);
    ca::add<GameOver>("GameOver", "ClickToRevive", &GameOver::ClickToRevive);
    ca::add<GameOver>("GameOver", "ClickToReStart", &GameOver::ClickToReStart);
    ca::add<GameOver>("GameOver", "NoThanksClick", &GameOver::NoThanksClick);
    ca::add<HammerHandler>("HammerHandler", "UseHammer", &HammerHandler::UseHammer);
    // Shows the burst of `arg` coins without paying them.
    ca::add<CoinVFXHandler>("CoinVFXHandler", "StartMoveCoin", &CoinVFXHandler::StartMoveCoin);
    ca::add<BadgeHandler>("BadgeHandler", "ClickToBadge", &BadgeHandler::ClickToBadge);
    ca::add<BadgeHandler>("BadgeHandler", "BadgeCloseClick", &BadgeHandler::BadgeCloseClick);
    // The handler sits on the toast's root canvas, not on the panel that starts inactive, and the
    // panel's pointer-down trigger is bound to this same method.
    ca::add<NotificationHandler>("NotificationHandler", "CloseNotificationOnPointerDown",
                                 &NotificationHandler::CloseNotificationOnPointerDown);
    // Starts a sweep of the first light strip on screen at once.
    ca::add<UIRibbonLight>("UIRibbonLight", "MoveRibbon", &UIRibbonLight::MoveRibbon);
    // Closes the pop-up that is open (the first active one when several are).
    ca::add<PopUpHandler>("PopUpHandler", "ClosePopUp", &PopUpHandler::ClosePopUp);
    ca::add<TutorialGameMaster>("TutorialGameMaster", "ClickToStart", &TutorialGameMaster::ClickToStart);
    // The ad manager's operations without arguments, and the server request.
    ca::add<AdManager>("AdManager", "ShowInterstitialAd", &AdManager::ShowInterstitialAd);
    ca::add<AdManager>("AdManager", "ShowAppOpenAd", &AdManager::ShowAppOpenAd);
    ca::add<AdManager>("AdManager", "ShowBanner", &AdManager::ShowBanner);
    ca::add<AdManager>("AdManager", "HideBanner", &AdManager::HideBanner);
    ca::add<AdManager>("AdManager", "LoadBannerAd", &AdManager::LoadBannerAd);
    ca::add<AdManager>("AdManager", "LoadInterstitialAd", &AdManager::LoadInterstitialAd);
    // Rewarded ads have a load row but no show row under AdManager, unlike the banner,
    // interstitial and app-open kinds.
    ca::add<AdManager>("AdManager", "LoadRewardedAd", &AdManager::LoadRewardedAd);
    ca::add<AdManager>("AdManager", "LoadAppOpenAd", &AdManager::LoadAppOpenAd);
    ca::add<AdManager>("AdManager", "FetchAdConfig", &AdManager::FetchAdConfig);
    ca::add<AdManager>("AdManager", "ForceUpdateButtonClick", &AdManager::ForceUpdateButtonClick);
    // The text keeps the member's unusual spelling, so callers have to send it exactly so.
    ca::add<ServerData>("ServerData", "sendAppReqest", &ServerData::sendAppReqest);
    // The theme list's entries (the driver's "item" picks the entry by its theme) and the switcher.
    ca::add<ThemeItem>("ThemeItem", "UnlockClick", &ThemeItem::UnlockClick);
    ca::add<ThemeHandler>("ThemeHandler", "ClickToChangeTheme", &ThemeHandler::ClickToChangeTheme);
    // The settings pop-up; the switches take the new state as their "arg".
    ca::add<SettingsHandler>("SettingsHandler", "OnValueChangeSound", &SettingsHandler::OnValueChangeSound);
    ca::add<SettingsHandler>("SettingsHandler", "OnValueChangeMusic", &SettingsHandler::OnValueChangeMusic);
    ca::add<SettingsHandler>("SettingsHandler", "OnValueChangeVibration",
                             &SettingsHandler::OnValueChangeVibration);
    ca::add<SettingsHandler>("SettingsHandler", "OnValueChangeLargeText",
                             &SettingsHandler::OnValueChangeLargeText);
    ca::add<SettingsHandler>("SettingsHandler", "ClickToSoundOnOff", &SettingsHandler::ClickToSoundOnOff);
    ca::add<SettingsHandler>("SettingsHandler", "ClickToRate", &SettingsHandler::ClickToRate);
    ca::add<SettingsHandler>("SettingsHandler", "OnClickPrivacy", &SettingsHandler::OnClickPrivacy);
    ca::add<SettingsHandler>("SettingsHandler", "ClickToShare", &SettingsHandler::ClickToShare);
    // Although it follows the settings rows, this action is keyed by SoundHandler, and
    // SettingsHandler has no row of this name.
    ca::add<SoundHandler>("SoundHandler", "ManageBgAu", &SoundHandler::ManageBgAu);
}

}  // namespace quibrant
