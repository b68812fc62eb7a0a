/*
 * The hammer starts out disarmed, and UseHammer can only disarm it again.
 */
#include "rewards/HammerHandler.hpp"

namespace quibrant {

void HammerHandler::start() { isHammerSelected = false; }

void HammerHandler::UseHammer() {
    if (isHammerSelected) isHammerSelected = false;
}

}  // namespace quibrant
