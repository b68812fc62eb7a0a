#include "scenes/App.hpp"

#include "board/ColorHandler.hpp"
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "platform/Engine.hpp"
#include "rewards/CoinChange.hpp"
#include "rewards/CoinVFXHandler.hpp"
#include "scenes/ControlActionList.hpp"
#include "scenes/NewGameScene.hpp"
#include "scenes/TutorialScene.hpp"
#include "services/AdManager.hpp"
#include "services/ReviewHandler.hpp"
#include "services/ServerData.hpp"
#include "shell/DeveloperKeys.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"
#include "shell/NotificationHandler.hpp"
#include "shell/VibrateManager.hpp"

namespace quibrant {

void registerApp() {
    // The splash scene joins at the head of the list once it exists.
    qb::Engine::get().registerScene("NewGame", &buildNewGameScene);
    qb::Engine::get().registerScene("Tutorial", [] { buildTutorialScene(); });
    registerControlActions();
}

void resetProcessState() {
    GlobalScript::resetFlags();
    GameData::resetInstance();
    GameMaster::gameMaster = nullptr;
    GuiHandler::instance = nullptr;
    HomeHandler::Instance = nullptr;
    HomeHandler::SuccessAds = {};
    VibrateManager::Instance = nullptr;
    NotificationHandler::Instance = nullptr;
    CoinChange::OnEvent.reset();
    ColorHandler::Instance = nullptr;
    AdManager::instance = nullptr;
    ReviewHandler::inst = nullptr;
    ServerData::inst = nullptr;
    CoinVFXHandler::Instance = nullptr;
    DeveloperKeys::enabled = false;
}

void setDeveloperKeys(bool on) { DeveloperKeys::enabled = on; }

}  // namespace quibrant
