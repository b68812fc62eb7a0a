/*
 * Closes a pop-up in two stages: ClosePopUp() blocks input and triggers the animation at once, and
 * a routine deactivates the object after the delay.
 */
#include "shell/PopUpHandler.hpp"

#include "platform/Ui.hpp"

namespace quibrant {

namespace {
void setInteractable(qb::GameObject& root, bool on) {
    if (auto* group = root.getComponent<qb::CanvasGroup>()) group->interactable = on;
}
}  // namespace

void PopUpHandler::onEnable() {
    closing_ = false;
    // Without this a reopened pop-up would still refuse every press.
    setInteractable(gameObject(), true);
}

void PopUpHandler::ClosePopUp() {
    closing_ = true;
    setInteractable(gameObject(), false);
    if (qb::Animator* a = anim.get()) a->setTrigger("Disable");
    startRoutine(deactivateLater());
}

qb::Routine PopUpHandler::deactivateLater() {
    co_await qb::WaitForSeconds{kCloseDelay};
    gameObject().setActive(false);
}

}  // namespace quibrant
