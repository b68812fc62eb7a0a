/*
 * Drives the start screen: play, leader board and coins for a video. An earned video raises
 * SuccessAds, whose listener exists only while this component is enabled and calls RewardCoin. The
 * wallet is credited there at once and the coin flight is only show; CoinChange::OnEvent follows
 * when the flight ends, so the stored balance runs ahead of the labels.
 */
#include "shell/HomeHandler.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/AbbrevationUtility.hpp"
#include "board/BestScore.hpp"
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "platform/Engine.hpp"
#include "platform/Platform.hpp"
#include "platform/Tween.hpp"
#include "rewards/CoinChange.hpp"
#include "services/AdManager.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/LeaderboardHandler.hpp"

namespace quibrant {

void HomeHandler::awake() { Instance = this; }

void HomeHandler::onEnable() {
    qb::Ref<HomeHandler> self(this);
    rewardListener_ = SuccessAds.addListener([self] {
        if (HomeHandler* h = self.get()) h->RewardCoin();
    });
}

void HomeHandler::onDisable() {
    // Pairs with the listener added in onEnable; without the removal, a screen enabled twice would
    // pay twice for one video.
    SuccessAds.removeListener(rewardListener_);
    rewardListener_ = 0;
}

void HomeHandler::start() {
    if (qb::Text* t = highScoreLable.get()) t->text = AbbrevationUtility::AbbreviateNumber(BestScore::get());
}

// A board with blocks in it is resumed, an empty one starts a new game.
void HomeHandler::ClickToPlay() { ClickToStart(!GameData::Instance().blockValue.empty()); }

void HomeHandler::ClickToStart(bool loadGame) {
    if (GameMaster* gm = GameMaster::gameMaster.get()) gm->GameStart(loadGame);
}

void HomeHandler::ClickToLeaderBoard() {
    if (LeaderboardHandler* board = LeaderboardHandler::Instance.get()) board->Open();
}

void HomeHandler::ClickToWatchVideoForCoins() {
    if (AdManager* ads = AdManager::instance.get())
        ads->ShowRewardedAd([](bool earned) {
            if (earned) SuccessAds.invoke();
        });
}

void HomeHandler::RewardCoin() {
    GlobalScript::totalCoins += kRewardCoins;
    PlayCoinAnimation();
}

// Five coins leave the screen's centre 0.1 s apart and shrink on their way to the counter; the labels
// refresh once, when the last one lands.
void HomeHandler::PlayCoinAnimation() {
    // Set before any tween exists, because each finished shrink takes one off: 5 falls to 0 and
    // the fifth raises the event.
    coinsInFlight_ = kFlyingCoins;
    qb::GameObject* tmpl = qb::resources::load(kCoinImage);
    if (!tmpl) {
        std::fputs((std::string("quibrant: the \"") + kCoinImage +
                    "\" picture was not packaged with the scene\n")
                           .c_str(),
                   stderr);
        std::abort();
    }
    const qb::Vec3 target = CoinLable ? CoinLable->worldPosition() : qb::Vec3{};
    qb::Ref<HomeHandler> self(this);
    for (int i = 0; i < kFlyingCoins; ++i) {
        qb::GameObject* coin = qb::instantiate(*tmpl, ScreensCanvas.get());
        coin->setActive(true);
        coin->setWorldPosition({0, 0, 0});
        // Coin 0 leaves at once and coin 4 after four staggers. Move and shrink share this delay
        // and one duration, so a coin reaches size 0 as it arrives.
        const float delay = static_cast<float>(i) * kCoinStagger;
        qb::tween::move(*coin, target, kCoinFlyTime).setDelay(delay);
        qb::Ref<qb::GameObject> ref(coin);
        // Both references are checked separately: the coin is destroyed even when the handler is
        // already gone, and a coin that went first is left alone.
        qb::tween::scale(*coin, 0.0f, kCoinFlyTime).setDelay(delay).onComplete([self, ref] {
            if (HomeHandler* h = self.get())
                if (--h->coinsInFlight_ <= 0) CoinChange::OnEvent.invoke();
            if (qb::GameObject* c = ref.get()) qb::destroy(c);
        });
    }
}

}  // namespace quibrant
