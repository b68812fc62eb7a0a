#pragma once

namespace quibrant {

/// Registers every control action of the game by class and name, for the buttons and the driver.
void registerControlActions();

}  // namespace quibrant
