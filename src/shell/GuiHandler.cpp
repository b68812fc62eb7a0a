/*
 * Connects the scene's buttons and the board's events to what is on screen. On start it paints the
 * background and subscribes to GameMaster; the click handlers then open and close pop-ups through
 * two small helpers. Opening the theme pop-up can also pause the game, and a flag carries that
 * fact to the matching close.
 */
#include "shell/GuiHandler.hpp"

#include "board/AbbrevationUtility.hpp"
#include "board/GameMaster.hpp"
#include "rewards/CoinVFXHandler.hpp"
#include "services/AdManager.hpp"
#include "shell/DataHandler.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

namespace {
// Opening activates the object directly, while closing is left to the pop-up's own ClosePopUp.
// With an empty reference both do nothing.
void open(const qb::Ref<PopUpHandler>& p) {
    if (PopUpHandler* h = p.get()) h->gameObject().setActive(true);
}
void close(const qb::Ref<PopUpHandler>& p) {
    if (PopUpHandler* h = p.get()) h->ClosePopUp();
}
}  // namespace

void GuiHandler::awake() { instance = this; }

void GuiHandler::start() {
    const DataHandler* data = DataHandler::inst.get();
    if (data && bgImage) data->applyBackground(*bgImage);
    // The board raises what happened; this layer decides how it shows. Per-scene, like the board, so
    // the subscriptions end with the scene.
    if (GameMaster* gm = GameMaster::gameMaster.get()) {
        qb::Ref<GuiHandler> self(this);
        gm->scoreChanged.addListener([self](int64_t score, int64_t best) {
            if (GuiHandler* g = self.get()) g->ShowScore(score, best);
        });
        gm->gameEnded.addListener([self] {
            // `self` is tested first because the member can be read only while this component
            // lives.
            if (qb::GameObject* anim = self ? self->noMoveLeftAnim.get() : nullptr) anim->setActive(true);
        });
    }
}

void GuiHandler::ShowScore(int64_t score, int64_t best) {
    if (qb::Text* t = Scoretxt.get())
        t->text = AbbrevationUtility::AbbreviateNumber(score) + " / " +
                  AbbrevationUtility::AbbreviateNumber(best);
}

void GuiHandler::HomeSettingClick() { open(settingPopUp); }
void GuiHandler::HomeAddCoinClick() { open(addCoinPopUp); }
void GuiHandler::SettingCloseClick() { close(settingPopUp); }
void GuiHandler::AddCoinCloseClick() { close(addCoinPopUp); }

void GuiHandler::HomeThemeClick() {
    GameMaster* gm = GameMaster::gameMaster.get();
    // Only a Running game is paused and marked. From any other state the flag stays as it was, so
    // closing the pop-up does not set a game running that was not running before.
    if (gm && gm->gameState == GameState::Running) {
        isPlayingWhileHomeThemeClick = true;
        gm->gameState = GameState::Pause;
    }
    open(themePopUp);
}

void GuiHandler::ThemeCloseClick() {
    close(themePopUp);
    if (!isPlayingWhileHomeThemeClick) return;
    isPlayingWhileHomeThemeClick = false;
    if (GameMaster* gm = GameMaster::gameMaster.get()) gm->gameState = GameState::Running;
}

void GuiHandler::AddCoinWatchClick() {
    AdManager* ads = AdManager::instance.get();
    if (!ads) return;
    qb::Ref<GuiHandler> self(this);
    ads->ShowRewardedAd([self](bool earned) {
        if (!earned) return;
        // The coins are paid before the other objects are looked up, so an earned reward counts
        // even when this screen is gone by the time the video ends.
        GlobalScript::totalCoins += kVideoCoins;
        if (CoinVFXHandler* vfx = CoinVFXHandler::Instance.get()) vfx->StartMoveCoin(kVideoCoins);
        if (GuiHandler* g = self.get()) g->AddCoinCloseClick();
    });
}

}  // namespace quibrant
