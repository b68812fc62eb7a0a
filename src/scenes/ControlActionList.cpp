#include "scenes/ControlActionList.hpp"

#include "board/GameMaster.hpp"
#include "platform/ControlActions.hpp"
#include "shell/HomeHandler.hpp"
#include "shell/PopUpHandler.hpp"

namespace quibrant {

void registerControlActions() {
    namespace ca = qb::control_actions;
    ca::add<GameMaster>("GameMaster", "ClickToPause", &GameMaster::ClickToPause);
    ca::add<GameMaster>("GameMaster", "ClickToClosePause", &GameMaster::ClickToClosePause);
    ca::add<GameMaster>("GameMaster", "PauseHomeClick", &GameMaster::PauseHomeClick);
    ca::add<GameMaster>("GameMaster", "HomeAssuranceQuitClick", &GameMaster::HomeAssuranceQuitClick);
    ca::add<GameMaster>("GameMaster", "HomeAssiranceCloseClick", &GameMaster::HomeAssiranceCloseClick);
    ca::add<GameMaster>("GameMaster", "ClickToHome", &GameMaster::ClickToHome);
    ca::add<GameMaster>("GameMaster", "ClickToReStart", &GameMaster::ClickToReStart);
    ca::add<GameMaster>("GameMaster", "ClickToRevive", &GameMaster::ClickToRevive);
    ca::add<GameMaster>("GameMaster", "ClickUseCrackBlack", &GameMaster::ClickUseCrackBlack);
    ca::add<GameMaster>("GameMaster", "ChangeTheme", &GameMaster::ChangeTheme);
    ca::add<HomeHandler>("HomeHandler", "ClickToPlay", &HomeHandler::ClickToPlay);
    // Closes the pop-up that is open (the first active one when several are).
    ca::add<PopUpHandler>("PopUpHandler", "ClosePopUp", &PopUpHandler::ClosePopUp);
}

}  // namespace quibrant
