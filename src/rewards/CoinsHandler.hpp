#pragma once
// Coins on blocks: collects the coins of a merged chain into the wallet, flies each collected coin to
// the coin counter, places fresh coins on the recycled blocks, and keeps both coin labels current.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "board/blockcontroler.hpp"
#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/Function.hpp"
#include "platform/Random.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class CoinsHandler : public qb::Behaviour<CoinsHandler> {
public:
    float coinProbablity = 0;                 ///< chance that a recycled block comes back with a coin
    qb::Ref<qb::GameObject> auObj;            ///< template with an audio source, one copy per flying coin
    qb::Ref<qb::GameObject> coinsLableGame;   ///< parent of the flying coins (world units)
    qb::Ref<qb::GameObject> coinTargetPoint;  ///< the coin counter the coins fly to; it pulses
    qb::AudioClip clipCoinMove;
    qb::AudioClip clipCoinCollect;

private:
    int32_t counter = 0;  ///< coins the current move has collected so far

public:
    qb::Ref<qb::Text> coinValueGame;
    qb::Ref<qb::Text> coinValueHome;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("CoinsHandler")("auObj", auObj)("coinsLableGame", coinsLableGame)(
                "coinTargetPoint", coinTargetPoint)("coinValueGame", coinValueGame)("coinValueHome",
                                                                                    coinValueHome);
    }

    void start() override;

    /// For a released chain of `selectedBlock` (at least 2) board indices: collects every coin on it
    /// and draws new coins for all but the last block, which holds the merged number. The draws come
    /// from `rng`, the board's own generator (coins decide a replayed board too); the shared source
    /// only when none is given.
    void SetCoinOnBlock(const std::vector<qb::Ref<blockcontroler>>& blocks, std::span<const int> blockIndex,
                        int selectedBlock, qb::Rng* rng = nullptr);
    /// Writes the wallet into both labels.
    void SetCoinText();

    static constexpr int kCoinOrder = 3;  ///< drawing order of a flying coin: above the board
    static constexpr float kStagger = 0.1f;
    static constexpr float kGrowTime = 0.3f;
    static constexpr qb::Vec3 kGrownScale{5, 5, 1};
    static constexpr float kFlyTime = 0.5f;
    static constexpr float kShrinkDelay = 0.2f;
    static constexpr float kShrinkTime = 0.4f;
    static constexpr float kShrunkScale = 0.2f;
    static constexpr float kPulseScale = 1.5f;
    static constexpr float kPulseTime = 0.1f;
    static constexpr float kAudioLinger = 1;
    /// Every time of the flight is this share as long when the player asked for less motion.
    static constexpr float kReducedMotionPace = 0.35f;

private:
    void checkCoinsOnBlock(blockcontroler& block);
    void CoinAnim(qb::GameObject& coinObj, const qb::Function<void()>& callBack);
    void PlayCoinPulpAnim();
};

}  // namespace quibrant
