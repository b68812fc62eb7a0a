#pragma once
// A list of actions to run, split as the engine's buttons need it: actions set by the scene stay for the
// life of the object, actions added at run time can be removed again.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Function.hpp"

namespace qb {

template <class... Args>
class Signal {
public:
    using Action = qb::Function<void(Args...)>;

    /// An action bound by the scene builder; `removeAllListeners` leaves it in place.
    void addPersistent(Action a) { persistent_.push_back(std::move(a)); }
    /// An action added at run time; the number it returns removes it again.
    uint64_t addListener(Action a) {
        runtime_.push_back({++lastId_, std::move(a)});
        return lastId_;
    }
    void removeListener(uint64_t id) {
        std::erase_if(runtime_, [id](const auto& l) { return l.first == id; });
    }
    void removeAllListeners() { runtime_.clear(); }
    size_t persistentCount() const { return persistent_.size(); }
    size_t listenerCount() const { return runtime_.size(); }

    void invoke(Args... args) const {
        // Copies, so an action may change the lists while they run.
        auto p = persistent_;
        auto r = runtime_;
        for (auto& a : p) a(args...);
        for (auto& l : r) l.second(args...);
    }

private:
    std::vector<Action> persistent_;
    std::vector<std::pair<uint64_t, Action>> runtime_;
    uint64_t lastId_ = 0;
};

}  // namespace qb
