// The in-game menu: pause and resume, the confirmation before going home, going home and restarting.
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

namespace {
void open(const qb::Ref<PopUpHandler>& p) {
    if (PopUpHandler* h = p.get()) h->gameObject().setActive(true);
}
void close(const qb::Ref<PopUpHandler>& p) {
    if (PopUpHandler* h = p.get()) h->ClosePopUp();
}
}  // namespace

void GameMaster::ClickToPause() {
    gameState = GameState::Pause;
    if (guiHandler) open(guiHandler->PauseScreen);
}

void GameMaster::ClickToClosePause() {
    gameState = GameState::Running;
    if (guiHandler) close(guiHandler->PauseScreen);
}

void GameMaster::PauseHomeClick() {
    if (!guiHandler) return;
    open(guiHandler->homeAssurenceScreen);
    close(guiHandler->PauseScreen);
}

void GameMaster::HomeAssuranceQuitClick() {
    if (guiHandler) close(guiHandler->homeAssurenceScreen);
    ClickToHome();
}

void GameMaster::HomeAssiranceCloseClick() {
    if (guiHandler) close(guiHandler->homeAssurenceScreen);
    gameState = GameState::Running;
}

// The rate-us prompt or an interstitial follows this break in play once the ad services exist.
void GameMaster::ClickToHome() {
    GameData::Instance().ClearAllData();
    GlobalScript::ClickToRestart(true);
}

void GameMaster::ClickToReStart() { GlobalScript::ClickToRestart(false); }

}  // namespace quibrant
