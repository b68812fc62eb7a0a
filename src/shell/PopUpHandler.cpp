#include "shell/PopUpHandler.hpp"

namespace quibrant {

void PopUpHandler::ClosePopUp() {
    closing_ = true;
    if (qb::Animator* a = anim.get()) a->setTrigger("Disable");
    startRoutine(deactivateLater());
}

qb::Routine PopUpHandler::deactivateLater() {
    co_await qb::WaitForSeconds{kCloseDelay};
    gameObject().setActive(false);
}

}  // namespace quibrant
