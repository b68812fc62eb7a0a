#pragma once
// Is any move left? A chain starts with two equal numbers, so a move exists exactly when two
// neighbouring cells, diagonals included, hold the same number.
#include <cstdint>
#include <vector>

namespace quibrant {

class BlockAvailability {
public:
    /// `_block` holds the numbers in board index order (row + column × rows); needs two rows or more.
    bool Checkblock(int _column, int _row, const std::vector<int64_t>& _block) const;
};

}  // namespace quibrant
