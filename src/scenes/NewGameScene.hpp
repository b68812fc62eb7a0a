#pragma once

namespace quibrant {

/// Builds the game scene "NewGame": the board, its templates, the screen layer and the pop-ups.
void buildNewGameScene();

}  // namespace quibrant
