/*
 * Plays a burst of reused coin images as delayed tweens, scheduled in one call and then left to
 * run. StartMoveCoin picks the target counter once and gives coin i a start of 0.1 * i seconds,
 * from which its growth, flight, shrink, sounds and the counter's pulse are timed. The wallet is
 * not touched here; a separate routine raises the coin signal so that its listeners refresh.
 * Delayed steps look their objects up again when they run, since these may be gone by then.
 */
#include "rewards/CoinVFXHandler.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/GameObject.hpp"
#include "platform/Random.hpp"
#include "platform/Tween.hpp"
#include "rewards/CoinChange.hpp"
#include "shell/DeveloperKeys.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void CoinVFXHandler::awake() { Instance = this; }

void CoinVFXHandler::update() {
    // Shows the effect without adding coins.
    if (DeveloperKeys::pressed(qb::Key::C)) StartMoveCoin(kMaxCoins);
}

void CoinVFXHandler::StartMoveCoin(int32_t maxCoin) {
    const qb::Vec3 start = startPoint ? startPoint->worldPosition() : qb::Vec3{};
    const int m = std::min<int32_t>(maxCoin, kMaxCoins);
    // Past this check the target in the loop cannot be null: counter() falls back to endPoint. The
    // size test counts empty entries too, and the loop skips those, so a burst may show fewer than
    // m coins.
    if (m > 0 && (!endPoint || static_cast<int>(coinObjs.size()) < m)) {
        std::fputs(("quibrant: CoinVFXHandler needs its counter and " + std::to_string(kMaxCoins) +
                    " coin images from the scene\n")
                           .c_str(),
                   stderr);
        std::abort();
    }
    qb::GameObject* target = counter();
    for (int i = 0; i < m; ++i) {
        qb::GameObject* coin = coinObjs[static_cast<size_t>(i)].get();
        if (!coin) continue;
        // Coin 9 starts at 0.9 s, flies from 1.4 s to 2.2 s and is hidden at 2.5 s.
        const float d = kStagger * static_cast<float>(i);
        coin->setActive(true);
        coin->setWorldPosition(start + qb::Vec3{qb::random::range(-kSpread, kSpread),
                                                qb::random::range(-kSpread, kSpread), 0});
        qb::tween::scale(*coin, kGrownScale, kGrowTime).setDelay(d).setEase(qb::Ease::OutBack);
        qb::tween::move(*coin, target->worldPosition(), kFlyTime)
                .setDelay(d + kFlyDelay)
                .setEase(qb::Ease::InBack);
        qb::tween::rotate(*coin, {0, 0, 0}, kTurnTime).setDelay(d + kFlyDelay).setEase(qb::Ease::Flash);
        qb::Ref<qb::GameObject> ref(coin);
        // Besides hiding the coin, this leaves the image at scale 0, from which the next burst
        // grows it again.
        qb::tween::scale(*coin, 0.0f, kShrinkTime)
                .setDelay(d + kShrinkDelay)
                .setEase(qb::Ease::OutBack)
                .onComplete([ref] {
                    if (qb::GameObject* c = ref.get()) c->setActive(false);
                });
        if (GlobalScript::getSound)
            startRoutine(
                    PlayAudio(coin->getComponent<qb::AudioSource>(), d + kFlyDelay, d + kCollectSoundDelay));
        pulseCounter(*target, d + kShrinkDelay);
    }
    startRoutine(CountDollars());
}

int CoinVFXHandler::activeCoins() const {
    return static_cast<int>(std::count_if(coinObjs.begin(), coinObjs.end(),
                                          [](const auto& c) { return c && c->activeInHierarchy(); }));
}

qb::GameObject* CoinVFXHandler::counter() const {
    qb::GameObject* home = endPoint.get();
    qb::GameObject* game = gameEndPoint.get();
    if (game && game->activeInHierarchy() && !(home && home->activeInHierarchy())) return game;
    return home;
}

// One pass out to kPulseScale and back (a yoyo of one cycle ends where it started), then settled at 1.
void CoinVFXHandler::pulseCounter(qb::GameObject& target, float delay) {
    qb::Ref<qb::GameObject> counter(&target);
    qb::tween::scale(target, kPulseScale, kPulseTime)
            .setDelay(delay)
            .setEase(qb::Ease::InOutSine)
            .setLoops(1, qb::LoopType::Yoyo)
            .onComplete([counter] {
                if (qb::GameObject* c = counter.get()) qb::tween::scale(*c, 1.0f, kPulseTime);
            });
}

// The second wait begins when the first ends, so the delays add up: coin 0 sounds at 0.5 s and
// again at 0.5 + 1.4 = 1.9 s.
qb::Routine CoinVFXHandler::PlayAudio(qb::Ref<qb::AudioSource> au, float delay1, float delay2) {
    co_await qb::WaitForSeconds{delay1};
    if (qb::AudioSource* a = au.get()) a->playOneShot(coinMoveClip);
    co_await qb::WaitForSeconds{delay2};
    if (qb::AudioSource* a = au.get()) a->playOneShot(coinCollectClip);
}

qb::Routine CoinVFXHandler::CountDollars() {
    co_await qb::WaitForSecondsRealtime{kLabelDelay};
    CoinChange::OnEvent.invoke();
}

}  // namespace quibrant
