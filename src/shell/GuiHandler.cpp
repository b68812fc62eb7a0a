#include "shell/GuiHandler.hpp"

namespace quibrant {

// The themed background is applied by the themes' picture list once it exists; until then bgImage
// keeps the picture the scene gave it.
void GuiHandler::awake() { instance = this; }

void GuiHandler::HomeAddCoinClick() {
    if (PopUpHandler* p = addCoinPopUp.get()) p->gameObject().setActive(true);
}

void GuiHandler::AddCoinCloseClick() {
    if (PopUpHandler* p = addCoinPopUp.get()) p->ClosePopUp();
}

}  // namespace quibrant
