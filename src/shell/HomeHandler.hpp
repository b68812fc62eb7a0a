#pragma once
// The start screen: the best-score label, the play actions that hand over to the board, and the coin
// reward granted through `SuccessAds` with its five flying coins.
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/Signal.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class HomeHandler : public qb::Behaviour<HomeHandler> {
public:
    static inline qb::Ref<HomeHandler> Instance;

    qb::Ref<qb::Text> highScoreLable;
    qb::Ref<qb::GameObject> CoinLable;      ///< where flying coins end on the start screen
    qb::Ref<qb::GameObject> ScreensCanvas;  ///< parent of the flying coins
    qb::Ref<qb::GameObject> gameCanvas;     ///< the in-game interface, shown when a game starts
    qb::Ref<qb::GameObject> AdsPopup;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("HomeHandler")("highScoreLable", highScoreLable)("CoinLable", CoinLable)(
                "ScreensCanvas", ScreensCanvas)("gameCanvas", gameCanvas);
    }
    /// Raised to grant the start screen's coin reward; heard only while a home handler is enabled.
    static inline qb::Signal<> SuccessAds;

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;

    /// Continues the saved game when it holds blocks, else starts a new one.
    void ClickToPlay();
    void ClickToStart(bool loadGame);
    /// The start screen's offer: a rewarded video that raises `SuccessAds` once the reward is earned.
    void ClickToWatchVideoForCoins();
    /// Opens the leader-board pop-up.
    void ClickToLeaderBoard();

    static constexpr int32_t kRewardCoins = 50;
    static constexpr int kFlyingCoins = 5;
    static constexpr float kCoinFlyTime = 0.5f;
    static constexpr float kCoinStagger = 0.1f;
    /// The packaged coin picture the flying coins are copied from.
    static constexpr const char* kCoinImage = "CoinImg";

private:
    void RewardCoin();
    void PlayCoinAnimation();

    uint64_t rewardListener_ = 0;  // our subscription to SuccessAds while enabled; 0 when none
    int coinsInFlight_ = 0;        // shared by one animation's coins: the last to land refreshes the labels
};

}  // namespace quibrant
