#pragma once
// A pop-up as every one of the game is made: a full-screen shade that catches presses, a panel whose
// elements pop in one by one, an opening animation and the "Disable" closing animation.
#include <string>
#include <vector>

#include "platform/Animator.hpp"
#include "platform/GameObject.hpp"
#include "shell/PanelAnimation.hpp"
#include "shell/PopUpHandler.hpp"

namespace quibrant::ui {

struct PopUp {
    qb::GameObject* root = nullptr;  ///< inactive until opened
    PopUpHandler* handler = nullptr;
    qb::GameObject* panel = nullptr;
    PanelAnimation* panelAnimation = nullptr;

    /// Adds an element to the staggered pop-in, in order.
    void popsIn(qb::GameObject* element) const;
};

PopUp popUp(qb::GameObject* parent, const std::string& name, qb::Vec2 panelSize);

// Animator clips (they capture nothing, so copies stay correct).
std::vector<qb::TweenHandle> popUpOpenClip(qb::GameObject& g);
std::vector<qb::TweenHandle> popUpCloseClip(qb::GameObject& g);
std::vector<qb::TweenHandle> indicatorShowClip(qb::GameObject& g);

}  // namespace quibrant::ui
