// The in-game menu: pause and resume, the confirmation before going home, going home and restarting.
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "platform/Input.hpp"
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
void setUsable(const qb::Ref<qb::Button>& b, bool usable) {
    if (qb::Button* button = b.get()) button->interactable = usable;
}
bool usable(const qb::Ref<qb::Button>& b) {
    const qb::Button* button = b.get();
    return button && button->interactable && button->owner()->activeInHierarchy();
}
}  // namespace

void GameMaster::SetEndedGameButtons(bool ended) {
    if (!guiHandler) return;
    setUsable(guiHandler->pauseButton, !ended);
    if (ended) setUsable(guiHandler->undoButton, false);
}

void GameMaster::ReadMenuKeys() {
    if (!guiHandler || gameState == GameState::none) return;
    const qb::Ref<PopUpHandler>& pause = guiHandler->PauseScreen;
    const bool pauseOpen = pause && pause->owner()->activeSelf();
    // The keys act as the buttons on screen would: only where that button could be pressed now, so
    // not while the pointer is drawing a chain either.
    const bool canPress = gameState == GameState::Running && selectedBlock == 0;
    if (qb::input::getKeyDown(qb::Key::Escape)) {
        if (gameState == GameState::Running && selectedBlock > 0)
            AbandonChain();  // a chain being drawn is dropped first; the next Escape pauses
        else if (pauseOpen && gameState == GameState::Pause)
            ClickToClosePause();
        else if (canPress && usable(guiHandler->pauseButton))
            ClickToPause();
    }
    if (qb::input::getKeyDown(qb::Key::Z) && canPress && usable(guiHandler->undoButton)) ClickToUndo();
}

// Once the game has ended (the wait before the game-over screen, and the screen itself) there is no
// board left to pause or to take a move back on, until a revive or a new game.
void GameMaster::ClickToPause() {
    if (gameState == GameState::GameOver) return;
    gameState = GameState::Pause;
    if (guiHandler) open(guiHandler->PauseScreen);
}

void GameMaster::ClickToClosePause() {
    // A game ended under the pop-up (the E key) stays ended: continuing only closes it.
    if (gameState != GameState::GameOver) gameState = GameState::Running;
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
