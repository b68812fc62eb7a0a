/*
 * Walks the board column by column and stops at the first cell whose number equals a neighbour's.
 */
#include "board/BlockAvailability.hpp"

#include <cstddef>

namespace quibrant {

// Each pair of neighbours is compared once, from its left or lower member.
bool BlockAvailability::Checkblock(int _column, int _row, const std::vector<int64_t>& _block) const {
    const auto size = static_cast<int>(_block.size());
    if (_column <= 0 || _row <= 0 || size < _column * _row) return false;
    auto at = [&](int b) { return _block[static_cast<std::size_t>(b)]; };
    for (int i = 0; i < _column; ++i) {
        for (int j = 0; j < _row; ++j) {
            const int b = j + i * _row;
            const int64_t v = at(b);
            if (b == size - 1) return false;
            // The last column has nothing to its right, so only the cell above is left to compare.
            if (i == _column - 1) {
                if (j < _row - 1 && v == at(b + 1)) return true;
            } else if (j == 0) {
                // The bottom row leaves out b + _row - 1: with 5 rows, cell 0 would meet cell 4,
                // the top of its own column.
                if (v == at(b + 1) || v == at(b + _row) || v == at(b + _row + 1)) return true;
            } else if (j == _row - 1) {
                // Likewise b + 1 from the top row would be the bottom of the next column.
                if (v == at(b + _row) || v == at(b + _row - 1)) return true;
            } else {
                if (v == at(b + 1) || v == at(b + _row - 1) || v == at(b + _row) || v == at(b + _row + 1))
                    return true;
            }
        }
    }
    return false;
}

}  // namespace quibrant
