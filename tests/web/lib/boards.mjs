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
