#include "rewards/GameOver.hpp"

#include "board/AbbrevationUtility.hpp"
#include "board/BestScore.hpp"
#include "board/GameMaster.hpp"
#include "platform/Platform.hpp"
#include "rewards/CoinChange.hpp"
#include "services/AdManager.hpp"
#include "services/LeaderboardClient.hpp"
#include "services/ReviewHandler.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/PopUpHandler.hpp"

namespace quibrant {

namespace {
void reviveBoard(bool byVideo) {
    if (GameMaster* gm = GameMaster::gameMaster.get()) {
        gm->reviveByVideo = byVideo;
        gm->ClickToRevive();
    }
}

// A break in play: the rate-us prompt when it is due, else an interstitial. Both belong to app-wide
// components, which outlive the reload requested just before.
void afterBreakInPlay() {
    ReviewHandler* review = ReviewHandler::inst.get();
    if (review && review->ShowRateUsPanel()) return;
    if (AdManager* ads = AdManager::instance.get()) ads->ShowInterstitialAd();
}
}  // namespace

void GameOver::onEnable() {
    const bool coins = GlobalScript::totalCoins >= kRevivePrice;
    if (qb::GameObject* g = reviveCoinObj.get()) g->setActive(coins);
    if (qb::GameObject* g = reviveAdsObj.get()) g->setActive(!coins);
    const GameMaster* gm = GameMaster::gameMaster.get();
    shownScore_ = gm ? gm->score() : 0;
    shownBest_ = BestScore::get();
    if (qb::Text* t = scoreText.get()) t->text = AbbrevationUtility::AbbreviateNumber(shownScore_);
    if (qb::Text* t = bestText.get()) t->text = AbbrevationUtility::AbbreviateNumber(shownBest_);
    // Every game over posts the record; after a revive the same game's longer record goes again.
    LeaderboardClient* board = LeaderboardClient::instance.get();
    if (board && gm && gm->recordUsable && gm->gameState == GameState::GameOver) board->Submit(gm->record);
}

// Only an open screen revives: a second press while it closes, or a video reward that arrives after
// the board is back in play, must not charge or revive twice.
bool GameOver::open() const {
    const GameMaster* gm = GameMaster::gameMaster.get();
    return offer() != Offer::None && gm && gm->gameState == GameState::GameOver;
}

void GameOver::ClickToRevive() {
    if (!open()) return;
    if (GlobalScript::totalCoins >= kRevivePrice) {
        GlobalScript::totalCoins -= kRevivePrice;
        CoinChange::OnEvent.invoke();
        reviveBoard(false);
        return;
    }
    AdManager* ads = AdManager::instance.get();
    if (!ads) return;
    qb::Ref<GameOver> self(this);
    ads->ShowRewardedAd([self](bool earned) {
        if (GameOver* g = self.get(); earned && g && g->open()) reviveBoard(true);
    });
}

// A closing screen takes no press: after a paid revive a restart or a leave would throw away the revived
// game and its price.
bool GameOver::closing() const {
    const PopUpHandler* p = gameObject().getComponent<PopUpHandler>();
    return p && p->closing();
}

void GameOver::ClickToReStart() {
    if (closing()) return;
    GlobalScript::ClickToRestart(false);
    afterBreakInPlay();
}

void GameOver::NoThanksClick() {
    if (closing()) return;
    GlobalScript::ClickToRestart(true);
    afterBreakInPlay();
}

GameOver::Offer GameOver::offer() const {
    if (!gameObject().activeInHierarchy()) return Offer::None;
    if (const PopUpHandler* p = gameObject().getComponent<PopUpHandler>(); p && p->closing())
        return Offer::None;
    if (reviveCoinObj && reviveCoinObj->activeSelf()) return Offer::Coin;
    if (reviveAdsObj && reviveAdsObj->activeSelf()) return Offer::Video;
    return Offer::None;
}

}  // namespace quibrant
