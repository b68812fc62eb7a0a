#pragma once
// Animator: named states, each a short tween clip on the object, and triggers that play a state.
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Tween.hpp"

namespace qb {

class Animator : public Behaviour<Animator> {
public:
    /// Starts the state's tweens on the animated object and returns them, so that the next state can
    /// stop them. Clips take the object as argument and capture nothing, so copies stay correct.
    using Clip = std::vector<TweenHandle> (*)(GameObject&);

    void addState(std::string name, Clip clip);
    void addTrigger(std::string trigger, std::string state);
    /// State played each time the object becomes active ("" plays nothing).
    std::string entryState;

    void setTrigger(const std::string& trigger);
    /// Plays a state from its beginning; unknown names are ignored.
    void play(const std::string& state);
    bool hasState(const std::string& state) const;
    const std::string& currentState() const { return current_; }
    const std::string& lastTrigger() const { return lastTrigger_; }

    void onEnable() override;

private:
    std::vector<std::pair<std::string, Clip>> states_;
    std::vector<std::pair<std::string, std::string>> triggers_;
    std::vector<TweenHandle> running_;
    std::string current_;
    std::string lastTrigger_;
};

}  // namespace qb
