/*
 * Moves coins from merged blocks into the wallet and shows them flying to the counter. For each
 * block of a chain, SetCoinOnBlock first collects the coin it shows, then may draw a new one. The
 * wallet grows at once, while the label follows when a coin lands or the coin signal is raised, so
 * the animation carries no money and may be cut short. `counter` links the two halves: it numbers
 * the coins of a move, and CoinAnim turns that number into a delay.
 */
#include "rewards/CoinsHandler.hpp"

#include <string>

#include "platform/Engine.hpp"
#include "platform/Function.hpp"
#include "platform/Random.hpp"
#include "platform/Screen.hpp"
#include "platform/Tween.hpp"
#include "rewards/CoinChange.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

// After every awake of the scene: the board controller resets the notification when it is created.
void CoinsHandler::start() {
    // The listener holds a reference instead of `this`, so a signal raised after the handler is
    // gone does nothing here.
    qb::Ref<CoinsHandler> self(this);
    CoinChange::OnEvent.addListener([self] {
        if (CoinsHandler* h = self.get()) h->SetCoinText();
    });
    // Fills the labels with the stored wallet now instead of at the first change.
    CoinChange::OnEvent.invoke();
}

void CoinsHandler::SetCoinText() {
    const std::string wallet = std::to_string(GlobalScript::totalCoins.get());
    if (qb::Text* t = coinValueGame.get()) t->text = wallet;
    if (qb::Text* t = coinValueHome.get()) t->text = wallet;
}

void CoinsHandler::SetCoinOnBlock(const std::vector<qb::Ref<blockcontroler>>& blocks,
                                  std::span<const int> blockIndex, int selectedBlock, qb::Rng* rng) {
    // Starts the numbering afresh; without it the delays would go on growing from move to move.
    counter = 0;
    for (int i = 0; i < selectedBlock && static_cast<size_t>(i) < blockIndex.size(); ++i) {
        const int x = blockIndex[i];
        if (x < 0 || static_cast<size_t>(x) >= blocks.size()) continue;
        blockcontroler* b = blocks[x].get();
        if (!b) continue;
        // Collecting must come before the draw, or a coin just placed would be paid out at once.
        // The last block is collected too but gets no draw: a chain of 4 valid blocks takes 3
        // values from the generator.
        checkCoinsOnBlock(*b);
        // The merged block never comes out of its merge with a coin.
        if (i < selectedBlock - 1) b->showCoin((rng ? rng->value() : qb::random::value()) <= coinProbablity);
    }
}

void CoinsHandler::checkCoinsOnBlock(blockcontroler& block) {
    if (!block.coinShown()) return;
    GlobalScript::totalCoins += 1;
    qb::GameObject* coin = block.coinMarker();
    qb::GameObject* copy = qb::instantiate(*coin, coinsLableGame.get());
    copy->setWorldPosition(coin->worldPosition());
    block.showCoin(false);
    qb::Canvas* canvas = copy->getComponent<qb::Canvas>();
    if (!canvas) canvas = copy->addComponent<qb::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = kCoinOrder;
    qb::Ref<CoinsHandler> self(this);
    CoinAnim(*copy, [self] {
        if (CoinsHandler* h = self.get()) h->SetCoinText();
    });
    // Raised after CoinAnim has read it, so the first coin flies as number 0, without delay.
    ++counter;
}

namespace {
// Delays and durations shrink by the same share, so the steps of a flight keep their order: 0.3 s
// becomes 0.105 s.
float paced(float seconds) {
    return qb::screen::reducedMotion() ? seconds * CoinsHandler::kReducedMotionPace : seconds;
}
}  // namespace

// Two legs: grow at the world origin, then fly to the counter while shrinking. Only the first two
// arrivals of a move run `callBack`; the wallet already holds the move's total by then.
void CoinsHandler::CoinAnim(qb::GameObject& coinObj, const qb::Function<void()>& callBack) {
    // Copied now, because `counter` has moved on by the time the callbacks run. At full pace coin
    // 2 starts at 0.2 s, is grown at 0.5 s, begins to shrink at 0.7 s and lands at 1.1 s.
    const int k = counter;
    const float delay = paced(static_cast<float>(k) * kStagger), grow = paced(kGrowTime);
    qb::Ref<qb::GameObject> coin(&coinObj);
    qb::Ref<CoinsHandler> self(this);
    qb::tween::move(coinObj, {0, 0, 0}, grow).setDelay(delay);
    qb::tween::scale(coinObj, kGrownScale, grow).setDelay(delay).onComplete([coin, self, k, callBack] {
        CoinsHandler* h = self.get();
        qb::GameObject* c = coin.get();
        if (!h || !c) return;
        qb::Ref<qb::AudioSource> au;
        if (GlobalScript::getSound && h->auObj) {
            qb::GameObject* sound = qb::instantiate(*h->auObj, &h->gameObject());
            sound->setActive(true);
            au = sound->getComponent<qb::AudioSource>();
            if (au) {
                au->clip = h->clipCoinMove;
                au->play();
            }
        }
        const qb::Vec3 target = h->coinTargetPoint ? h->coinTargetPoint->worldPosition() : qb::Vec3{};
        qb::tween::move(*c, target, paced(kFlyTime));
        // Taken along by value so that the landing sound still plays if the handler is gone by
        // then.
        const qb::AudioClip arrival = h->clipCoinCollect;
        qb::tween::scale(*c, kShrunkScale, paced(kShrinkTime))
                .setDelay(paced(kShrinkDelay))
                .onComplete([coin, self, au, arrival, k, callBack] {
                    if (qb::AudioSource* a = au.get()) {
                        a->clip = arrival;
                        a->play();
                        // The sound object outlasts the coin by this delay, since destroying it at
                        // once would cut off the clip just started.
                        qb::destroy(a->owner(), kAudioLinger);
                    }
                    if (qb::GameObject* c = coin.get()) qb::destroy(c);
                    if (CoinsHandler* h = self.get()) h->PlayCoinPulpAnim();
                    if (k - 1 > 0) return;
                    if (callBack) callBack();
                });
    });
}

void CoinsHandler::PlayCoinPulpAnim() {
    qb::GameObject* target = coinTargetPoint.get();
    if (!target) return;
    // Coins can land 0.1 s apart while a pulse lasts 0.2 s, so a new one often cuts into the last.
    // Ending the old tweens and going back to scale 1 keeps them from fighting over the scale.
    qb::tween::killAll(*target);
    target->localScale = qb::Vec3::one();
    qb::Ref<qb::GameObject> t(target);
    qb::tween::scale(*target, kPulseScale, kPulseTime).onComplete([t] {
        if (qb::GameObject* g = t.get()) qb::tween::scale(*g, 1.0f, kPulseTime);
    });
}

}  // namespace quibrant
