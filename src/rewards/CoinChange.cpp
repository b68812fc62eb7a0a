/*
 * Calls the handlers from a copy, so one that changes the list cannot disturb the loop.
 */
#include "rewards/CoinChange.hpp"

namespace quibrant {

void CoinChange::Event::raise() const {
    auto copy = handlers_;
    for (auto& h : copy)
        if (h) h();
}

void CoinChange::Event::reset() {
    handlers_.clear();
    handlers_.push_back([] {});
}

}  // namespace quibrant
