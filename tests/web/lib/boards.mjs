// Saved games to start tests from, and the board rules the tests need to pick chains.
export const COLUMNS = 5, ROWS = 8;

export const index = (column, row) => row + column * ROWS;

/// A saved game (the "GameData" text) from numbers[column][row] and a score.
export function savedGame(numbers, score = 0) {
    const blockValue = [];
    for (let c = 0; c < COLUMNS; ++c)
        for (let r = 0; r < ROWS; ++r) blockValue.push({ number: numbers[c][r], coin: false });
    return JSON.stringify({ cScore: score, blockValue });
}

/// Every column climbs through distinct powers so that no two neighbours match, except where a test
/// puts its own numbers: the bottom row holds 2, 2, 4 (a legal chain), then 16 and 64; the top of
/// the last column holds a pair, so the game has a move left after any test chain.
export function testBoard() {
    const numbers = [];
    for (let c = 0; c < COLUMNS; ++c) {
        const column = [];
        for (let r = 0; r < ROWS; ++r) column.push(2 ** (3 + ((r * 2 + c * 5) % 11)));
        numbers.push(column);
    }
    [2, 2, 4, 16, 64].forEach((n, c) => (numbers[c][0] = n));
    numbers[4][7] = numbers[4][6];
    return numbers;
}

/// The board of a state as numbers[column][row].
export function numbersOf(state) {
    const out = [];
    for (let c = 0; c < state.columns; ++c) out.push(state.board.slice(c * state.rows, (c + 1) * state.rows).map((b) => b.n));
    return out;
}

export function centre(rect) {
    return [rect.x + rect.width / 2, rect.y + rect.height / 2];
}

/// A legal chain on the board of `state` (cells as [column, row]) of exactly `length` blocks, or
/// null: each step goes to a neighbour (diagonals too), the second block matches the first, and every
/// later one matches the one before it or doubles it.
export function findChain(state, length) {
    const n = (c, r) => state.board[r + c * state.rows].n;
    const inside = (c, r) => c >= 0 && r >= 0 && c < state.columns && r < state.rows;
    const extend = (path) => {
        if (path.length === length) return path;
        const [c, r] = path[path.length - 1];
        for (let dc = -1; dc <= 1; ++dc) {
            for (let dr = -1; dr <= 1; ++dr) {
                const [nc, nr] = [c + dc, r + dr];
                if ((!dc && !dr) || !inside(nc, nr) || path.some(([pc, pr]) => pc === nc && pr === nr)) continue;
                const prev = n(c, r), next = n(nc, nr);
                if (!(next === prev || (path.length >= 2 && next === prev * 2))) continue;
                const found = extend([...path, [nc, nr]]);
                if (found) return found;
            }
        }
        return null;
    };
    for (let c = 0; c < state.columns; ++c)
        for (let r = 0; r < state.rows; ++r) {
            const found = extend([[c, r]]);
            if (found) return found;
        }
    return null;
}
