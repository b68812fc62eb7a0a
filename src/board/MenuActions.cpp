// The in-game menu: pause and resume, the confirmation before going home, going home and restarting.
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "services/AdManager.hpp"
#include "services/ReviewHandler.hpp"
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

// Leaving for the home screen is a break in play: the rate-us prompt, or else an interstitial. Both
// belong to app-wide components, which outlive the reload requested just before.
void GameMaster::ClickToHome() {
    GameData::Instance().ClearAllData();
    GlobalScript::ClickToRestart(true);
    ReviewHandler* review = ReviewHandler::inst.get();
    if (review && review->ShowRateUsPanel()) return;
    if (AdManager* ads = AdManager::instance.get()) ads->ShowInterstitialAd();
}

void GameMaster::ClickToReStart() { GlobalScript::ClickToRestart(false); }

}  // namespace quibrant
