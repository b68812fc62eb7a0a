#pragma once
// "The wallet may have changed": raised after a change of `totalCoins` so that whatever shows the
// wallet refreshes. One process-wide signal; its listeners are dropped when a game scene loads.
#include "platform/Signal.hpp"

namespace quibrant {

class CoinChange {
public:
    static inline qb::Signal<> OnEvent;
};

}  // namespace quibrant
