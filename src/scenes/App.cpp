/*
 * Registers the scenes and the control actions with the engine, and puts the process-wide statics
 * back to their starting values. `registerApp` runs all the registrations, while `registerScenes`
 * can stand alone. `resetProcessState` touches only static members and the text scale: it drops
 * references and flags and destroys no object itself.
 */
#include "scenes/App.hpp"

#include "board/ColorHandler.hpp"
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "platform/ControlActions.hpp"
#include "platform/Engine.hpp"
#include "platform/Screen.hpp"
#include "rewards/CoinChange.hpp"
#include "rewards/CoinVFXHandler.hpp"
#include "scenes/ControlActionList.hpp"
#include "scenes/NewGameScene.hpp"
#include "scenes/PrivacyServices.hpp"
#include "scenes/SceneParts.hpp"
#include "scenes/SplashScene.hpp"
#include "scenes/TutorialScene.hpp"
#include "scenes/UiKit.hpp"
#include "services/AdManager.hpp"
#include "services/ConsentManager.hpp"
#include "services/LeaderboardClient.hpp"
#include "services/PushNotificationHandler.hpp"
#include "services/ReviewHandler.hpp"
#include "services/ServerData.hpp"
#include "shell/DataHandler.hpp"
#include "shell/DeveloperKeys.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"
#include "shell/LeaderboardHandler.hpp"
#include "shell/NotificationHandler.hpp"
#include "shell/SoundHandler.hpp"
#include "shell/VibrateManager.hpp"

namespace quibrant {

namespace {

void registerConsentAction() {
    namespace ca = qb::control_actions;
    ca::add<ConsentManager>("ConsentManager", "ShowConsentFromForCorrection",
                            &ConsentManager::ShowConsentFromForCorrection);
}

}  // namespace

void registerScenes() {
    // List order matters: the splash opens the app, Play loads position 1 and End position 2.
    qb::Engine& engine = qb::Engine::get();
    engine.registerScene("Splash", &buildSplashScene);
    engine.registerScene("NewGame", &buildNewGameScene);
    engine.registerScene("Tutorial", [] { buildTutorialScene(); });
}

void registerApp() {
    registerScenes();
    registerControlActions();
    registerConsentAction();
}

// A class that gains a new static instance, event or flag needs a line here too, or its old value
// stays visible to the next run in the same process.
void resetProcessState() {
    GlobalScript::resetFlags();
    GameData::resetInstance();
    GameMaster::gameMaster = nullptr;
    // Clears a seed that was set but not yet used, so that it cannot decide a later run's board.
    GameMaster::nextSeed.reset();
    GuiHandler::instance = nullptr;
    HomeHandler::Instance = nullptr;
    HomeHandler::SuccessAds = {};
    VibrateManager::Instance = nullptr;
    NotificationHandler::Instance = nullptr;
    // The event is static and outlives the objects that listen to it, so its listeners have to be
    // removed explicitly.
    CoinChange::OnEvent.removeAllListeners();
    ColorHandler::Instance = nullptr;
    AdManager::instance = nullptr;
    ReviewHandler::inst = nullptr;
    ServerData::inst = nullptr;
    ServerData::resetValues();
    LeaderboardClient::instance = nullptr;
    LeaderboardHandler::Instance = nullptr;
    PushNotificationHandler::Instance = nullptr;
    DataHandler::inst = nullptr;
    SoundHandler::instance = nullptr;
    CoinVFXHandler::Instance = nullptr;
    // A caller that wants the keys on must call `setDeveloperKeys` after this reset, not before
    // it.
    DeveloperKeys::enabled = false;
    qb::screen::setTextScale(1);
}

void setDeveloperKeys(bool on) { DeveloperKeys::enabled = on; }

}  // namespace quibrant
