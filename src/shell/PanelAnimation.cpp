/*
 * Restarts the pop-in on every enable, killing tweens of an earlier run so that two never scale
 * the same element.
 */
#include "shell/PanelAnimation.hpp"

#include "platform/GameObject.hpp"

namespace quibrant {

void PanelAnimation::onEnable() {
    for (auto& h : running_) h.kill();
    running_.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        qb::GameObject* e = elements[i].get();
        if (!e) continue;
        e->localScale = {kStartScale, kStartScale, 1};
        // The delay follows the index: element 3 starts after 0.3 s.
        running_.push_back(qb::tween::scale(*e, 1.0f, kGrowTime).setDelay(static_cast<float>(i) * kStagger));
    }
}

}  // namespace quibrant
