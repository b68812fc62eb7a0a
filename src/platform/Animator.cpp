/*
 * Maps trigger names to state names and state names to clips. A trigger or the object's activation
 * ends in play, which stops the running tweens and keeps the handles of the new ones for the next
 * change.
 */
#include "platform/Animator.hpp"

namespace qb {

void Animator::addState(std::string name, Clip clip) {
    for (auto& s : states_)
        if (s.first == name) {
            s.second = clip;
            return;
        }
    states_.emplace_back(std::move(name), clip);
}

void Animator::addTrigger(std::string trigger, std::string state) {
    triggers_.emplace_back(std::move(trigger), std::move(state));
}

bool Animator::hasState(const std::string& state) const {
    for (auto& s : states_)
        if (s.first == state) return true;
    return false;
}

void Animator::setTrigger(const std::string& trigger) {
    // Recorded even when no trigger matches.
    lastTrigger_ = trigger;
    for (auto& t : triggers_)
        if (t.first == trigger) {
            play(t.second);
            return;
        }
}

void Animator::play(const std::string& state) {
    for (auto& s : states_) {
        if (s.first != state) continue;
        for (auto& h : running_) h.kill(false);
        current_ = state;
        // A null clip makes a state that only stops the previous one.
        running_ = s.second ? s.second(gameObject()) : std::vector<TweenHandle>{};
        return;
    }
}

void Animator::onEnable() {
    if (!entryState.empty()) play(entryState);
}

}  // namespace qb
