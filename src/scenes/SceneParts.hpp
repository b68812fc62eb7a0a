#pragma once
// The pieces the "NewGame" builder puts together.
#include "board/GameMaster.hpp"
#include "board/LineScript.hpp"
#include "platform/GameObject.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/HomeHandler.hpp"

namespace quibrant::scene_parts {

/// The block template under `holder`: face, flash overlay, number label, coin marker and the canvas
/// whose sorting the flight copies override.
qb::GameObject* blockPrefab(qb::GameObject* holder);
/// One chain segment under `holder`: the main line and, as its first child, the companion line.
qb::GameObject* linePrefab(qb::GameObject* holder);

/// Every pop-up of the game scene, wired to the board's menu actions; returns the restart
/// confirmation, which the in-game restart button opens.
qb::GameObject* popUps(GuiHandler& gui, GameMaster& gm);
/// The start screen, the in-game interface and the no-move-left indicator; fills in `gui` and `home`.
void gameScreens(GuiHandler& gui, HomeHandler& home, GameMaster& gm, qb::GameObject* restartConfirm);

}  // namespace quibrant::scene_parts
