#pragma once
// The ad calls of the start-screen offers and the game-over screen, in one place.
#include <functional>

namespace quibrant {

/// A rewarded video: `done(true)` once the reward is earned, `done(false)` when none can be shown.
inline void showRewardedVideo(std::function<void(bool)> done) { done(false); }
/// After a break in play (restart or leave): the rate-us prompt when it is due, else an interstitial.
inline void afterBreakInPlay() {}

}  // namespace quibrant
