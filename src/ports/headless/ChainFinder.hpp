#pragma once
// Finds random legal chains on a board of numbers, for replays, balancing runs and benchmarks.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Random.hpp"

namespace qb::headless {

struct Cell {
    int column = 0, row = 0;
    bool operator==(const Cell&) const = default;
};

/// A legal chain of at least two cells on `numbers` (board index order: row + column * rows), or an empty
/// list when the board has no move. Steps go to any of the eight neighbours; the second number equals the
/// first, each later one equals or doubles the one before. Chains grow while `rng` allows, at most
/// `maxLength`.
std::vector<Cell> randomChain(int columns, int rows, const std::vector<int64_t>& numbers, Rng& rng,
                              int maxLength = 8);

}  // namespace qb::headless
