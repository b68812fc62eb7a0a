/*
 * Draws the start of a chain from all ordered pairs of equal neighbouring cells, then steps to
 * random unused neighbours until a draw, the length limit or a dead end stops it.
 */
#include "ports/headless/ChainFinder.hpp"

namespace qb::headless {
namespace {

// Numbers lie column by column: with 5 rows, column 2 row 1 is index 11. There is no bounds check,
// so c must be on the board.
int64_t at(const std::vector<int64_t>& n, int rows, Cell c) {
    return n[static_cast<size_t>(c.row + c.column * rows)];
}

std::vector<Cell> neighbours(int columns, int rows, Cell c) {
    std::vector<Cell> out;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            Cell n{c.column + dc, c.row + dr};
            if ((dc || dr) && n.column >= 0 && n.column < columns && n.row >= 0 && n.row < rows)
                out.push_back(n);
        }
    return out;
}

bool contains(const std::vector<Cell>& chain, Cell c) {
    for (Cell x : chain)
        if (x == c) return true;
    return false;
}

}  // namespace

std::vector<Cell> randomChain(int columns, int rows, const std::vector<int64_t>& numbers, Rng& rng,
                              int maxLength) {
    if (columns * rows != static_cast<int>(numbers.size())) return {};
    // A pair is listed from both ends, so two equal neighbours give two starts, one per direction.
    std::vector<std::pair<Cell, Cell>> starts;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            for (Cell n : neighbours(columns, rows, {c, r}))
                if (at(numbers, rows, n) == at(numbers, rows, {c, r})) starts.push_back({{c, r}, n});
    if (starts.empty()) return {};
    auto [first, second] = starts[static_cast<size_t>(rng.next(0, static_cast<int>(starts.size())))];
    std::vector<Cell> chain{first, second};
    // A chain of full length takes no further draw. The limit is first tested here, so a maxLength
    // below 2 still gives two cells.
    while (static_cast<int>(chain.size()) < maxLength && rng.next(0, 3) != 0) {
        Cell last = chain.back();
        int64_t v = at(numbers, rows, last);
        std::vector<Cell> options;
        for (Cell n : neighbours(columns, rows, last)) {
            int64_t w = at(numbers, rows, n);
            // From 4 the chain may go on to 4 or 8, not back to 2.
            if (!contains(chain, n) && (w == v || w == 2 * v)) options.push_back(n);
        }
        if (options.empty()) break;
        chain.push_back(options[static_cast<size_t>(rng.next(0, static_cast<int>(options.size())))]);
    }
    return chain;
}

}  // namespace qb::headless
