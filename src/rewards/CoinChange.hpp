#pragma once
// "The wallet may have changed": raised after a change of `totalCoins` so that whatever shows the
// wallet refreshes. One process-wide list of handlers.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/Function.hpp"

namespace quibrant {

class CoinChange {
public:
    class Event {
    public:
        using Handler = qb::Function<void()>;
        void add(Handler h) { handlers_.push_back(std::move(h)); }
        /// Runs a copy of the list, so a handler may subscribe or reset while it runs.
        void raise() const;
        /// Drops every subscriber and leaves one handler that does nothing, so raising stays safe.
        void reset();
        size_t size() const { return handlers_.size(); }

    private:
        std::vector<Handler> handlers_;
    };

    static inline Event OnEvent;
};

}  // namespace quibrant
