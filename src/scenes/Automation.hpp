#pragma once
// The game's automation surface, shared by the headless driver and the web page: a snapshot of what a
// player sees and where the board's blocks are. Reading it changes nothing in the game.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Json.hpp"
#include "platform/Math.hpp"

namespace quibrant::automation {

/// The snapshot keys documented in docs/automation.md, without the since-last-call lists (log, sounds,
/// haptics), which the port that collects them adds. With `only`, the members not named there are
/// null, costing nothing to make (the lists since the last call are taken all the same).
qb::Json snapshot(const std::vector<std::string>* only = nullptr);

/// World position of the block drawn at board cell (column, row); false when there is no such block.
bool cellPosition(int column, int row, qb::Vec3& out);

/// World position of a block by index: the current tutorial step's blocks in child order, else the
/// board's blocks by board index; false when there is no such block.
bool blockPosition(int index, qb::Vec3& out);

/// Presses the theme entry whose `myIndex` is `index` (UnlockClick); false when there is none.
bool callThemeItem(int32_t index);

}  // namespace quibrant::automation
