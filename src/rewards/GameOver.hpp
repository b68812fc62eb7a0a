#pragma once
// The game-over screen: the revive offer (for kRevivePrice coins, or a rewarded video when the wallet
// is short), a new game, or the way home; the screen also shows the final and the best score.
#include <cstdint>

#include "platform/Component.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class GameOver : public qb::Behaviour<GameOver> {
public:
    qb::Ref<qb::GameObject> reviveCoinObj;  ///< the revive offer with the coin price
    qb::Ref<qb::GameObject> reviveAdsObj;   ///< the revive offer with the video sign
    qb::Ref<qb::Text> scoreText;
    qb::Ref<qb::Text> bestText;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("GameOver")("reviveCoinObj", reviveCoinObj)("reviveAdsObj", reviveAdsObj)(
                "scoreText", scoreText)("bestText", bestText);
    }

    /// Chooses the offer each time the screen opens, and writes the scores.
    void onEnable() override;

    /// Revives for the price when the wallet holds it now, else through a rewarded video.
    void ClickToRevive();
    /// A new game at once, then the rate-us prompt or an interstitial.
    void ClickToReStart();
    /// Declines the revive: the home screen, then the rate-us prompt or an interstitial.
    void NoThanksClick();

    enum class Offer { None, Coin, Video };
    /// The offer on screen; None while the screen is closed or closing.
    Offer offer() const;
    int64_t shownScore() const { return shownScore_; }
    int64_t shownBest() const { return shownBest_; }

    static constexpr int32_t kRevivePrice = 50;

private:
    bool open() const;
    bool closing() const;

    int64_t shownScore_ = 0;
    int64_t shownBest_ = 0;
};

}  // namespace quibrant
