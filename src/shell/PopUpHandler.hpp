#pragma once
// On every pop-up's root: closing plays the "Disable" animation, then deactivates the pop-up. While it
// closes its buttons take no press (the root's canvas group is not interactable), so a tap in that half
// second cannot undo what the closing press did.
#include "platform/Animator.hpp"
#include "platform/Component.hpp"

namespace quibrant {

class PopUpHandler : public qb::Behaviour<PopUpHandler> {
public:
    qb::Ref<qb::Animator> anim;

    void requiredReferences(qb::RequiredRefs& r) const override { r.of("PopUpHandler")("anim", anim); }

    void ClosePopUp();
    /// True from a close until the pop-up opens again.
    bool closing() const { return closing_; }

    void onEnable() override;

    /// Time the closing animation gets before the pop-up goes inactive.
    static constexpr float kCloseDelay = 0.5f;

private:
    qb::Routine deactivateLater();

    bool closing_ = false;
};

}  // namespace quibrant
