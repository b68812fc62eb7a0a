#pragma once
// Staggered pop-in: each time the panel becomes active its elements grow from nothing, one by one.
#include <vector>

#include "platform/Component.hpp"
#include "platform/Tween.hpp"

namespace quibrant {

class PanelAnimation : public qb::Behaviour<PanelAnimation> {
public:
    std::vector<qb::Ref<qb::GameObject>> elements;

    void onEnable() override;

    static constexpr float kGrowTime = 0.2f;
    static constexpr float kStagger = 0.1f;
    /// Where the pop-in starts: next to nothing rather than nothing, because the pointer hit test
    /// takes an element of scale 0 for one that covers the whole screen.
    static constexpr float kStartScale = 1e-4f;

private:
    std::vector<qb::TweenHandle> running_;  // a reopened panel restarts from scale 0
};

}  // namespace quibrant
