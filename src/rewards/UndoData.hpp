#pragma once
// One undo snapshot: the board and the score before a move, and the coins that move collected.
#include <cstdint>
#include <vector>

#include "board/BlockData.hpp"

namespace quibrant {

struct UndoData {
    std::vector<BlockData> blockDatas;  ///< one entry per cell, in board index order
    int64_t score = 0;
    int32_t coin = 0;
};

}  // namespace quibrant
