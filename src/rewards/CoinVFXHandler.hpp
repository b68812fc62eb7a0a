#pragma once
// The coin burst for coins earned off the board: up to ten coin images grow in around a start point,
// fly to the coin counter, shrink away there and make it pulse, each with its own two sounds; half a
// second of real time after the start the coin labels refresh. It only shows coins: the caller has
// already put them into the wallet.
#include <cstdint>
#include <vector>

#include "platform/Audio.hpp"
#include "platform/Component.hpp"
#include "platform/Routine.hpp"

namespace quibrant {

class CoinVFXHandler : public qb::Behaviour<CoinVFXHandler> {
public:
    static inline qb::Ref<CoinVFXHandler> Instance;

    qb::Ref<qb::GameObject> startPoint;  ///< where the burst shows; the world origin when unset
    qb::Ref<qb::GameObject> endPoint;    ///< the start screen's coin counter the coins fly to; it pulses
    /// The in-game coin counter: during a game the start screen's counter is hidden, and the coins fly
    /// to this one, which pulses instead.
    qb::Ref<qb::GameObject> gameEndPoint;

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("CoinVFXHandler")("startPoint", startPoint)("endPoint", endPoint)("gameEndPoint", gameEndPoint);
    }
    qb::AudioClip coinMoveClip;
    qb::AudioClip coinCollectClip;
    /// The coin images, reused by every burst; each carries an audio source. At least kMaxCoins.
    std::vector<qb::Ref<qb::GameObject>> coinObjs;

    void awake() override;
    void update() override;
    /// It reads a key only; a key keeps every frame running.
    int quietFrames(const qb::FrameForecast& f) const override { return f.limit(); }

    /// Shows `maxCoin` coins (at most kMaxCoins) flying to the counter; refreshes the labels in any case.
    void StartMoveCoin(int32_t maxCoin);
    /// Coin images of a burst on screen now.
    int activeCoins() const;
    /// The counter a burst started now flies to: the one on screen, the start screen's when both or
    /// neither are.
    qb::GameObject* counter() const;

    static constexpr int kMaxCoins = 10;
    static constexpr float kStagger = 0.1f;
    static constexpr float kSpread = 0.5f;  ///< world units either side of the start, on both axes
    static constexpr float kGrownScale = 0.1f;
    static constexpr float kGrowTime = 0.3f;
    static constexpr float kFlyDelay = 0.5f;
    static constexpr float kFlyTime = 0.8f;
    static constexpr float kTurnTime = 0.5f;
    static constexpr float kShrinkDelay = 1.3f;  ///< from the coin's own start: it has arrived
    static constexpr float kShrinkTime = 0.3f;
    static constexpr float kCollectSoundDelay = 1.4f;
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseTime = 0.05f;
    static constexpr float kLabelDelay = 0.5f;  ///< real time

private:
    qb::Routine PlayAudio(qb::Ref<qb::AudioSource> au, float delay1, float delay2);
    qb::Routine CountDollars();
    void pulseCounter(qb::GameObject& target, float delay);
};

}  // namespace quibrant
