#pragma once

namespace quibrant {

/// Only `Running` lets the board take input.
enum class GameState { none = 0, Running = 1, Pause = 2, GameOver = 3 };

}  // namespace quibrant
