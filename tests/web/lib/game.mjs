// Steps the browser tests share: preparing a saved game, pressing the game's buttons like a player.
import { centre, savedGame } from "./boards.mjs";
import { openGame, state, tap, waitForState, waitReady } from "./browser.mjs";

export const STORE_PREFIX = "quibrant:";

/// The stored text of a preference key, without its kind tag ("s:" or "i:").
export async function stored(page, key) {
    const raw = await page.evaluate((k) => localStorage.getItem(k), STORE_PREFIX + key);
    return raw === null ? null : raw.slice(2);
}

/// Waits until the stored game holds `score`; returns the stored record.
export async function waitForSaved(page, score, timeout = 5000) {
    const until = Date.now() + timeout;
    for (;;) {
        const text = await stored(page, "GameData");
        const game = text ? JSON.parse(text) : null;
        if (game && game.cScore === score) return game;
        if (Date.now() > until) throw new Error(`the stored game never reached score ${score}: ${text}`);
        await page.waitForTimeout(50);  // the poll's interval: the store is not in the snapshot
    }
}

export async function objectRect(page, name) {
    return page.evaluate((n) => window.quibrant.objectRect(n), name);
}

/// Taps the centre of the first active object of that name.
export async function press(page, name) {
    const rect = await objectRect(page, name);
    if (!rect) throw new Error(`no active object named ${name}`);
    await tap(page, centre(rect));
}

export const isRunning = (s) => s.gameState === "Running" && s.shouldMove && s.board.length === s.columns * s.rows;

/// Waits until the board runs and no block moves or grows (falls, refills and pop-ins are over);
/// returns that state.
export async function waitForSettled(page, timeout = 10000) {
    const until = Date.now() + timeout;
    let previous = null;
    for (;;) {
        const s = await state(page);
        const positions = JSON.stringify(s.board.map((b) => [b.x, b.y, b.rect && b.rect.width]));
        if (isRunning(s) && previous === positions) return s;
        if (Date.now() > until) throw new Error("the board never settled");
        previous = positions;
        await page.waitForTimeout(100);  // the poll's interval: a block must stay put between two looks
    }
}

/// Opens the game with `numbers` as the saved game, and plays it from the start screen. `path` "?dev"
/// switches the makers' testing keys on (E ends the game, C shows a coin burst).
export async function openWithBoard(context, numbers, score = 0, path = "") {
    const page = await openGame(context, path);
    await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORE_PREFIX + "GameData", "s:" + savedGame(numbers, score)]);
    await page.reload();
    await waitReady(page);
    await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
    await press(page, "PlayButton");
    await waitForState(page, isRunning, "a running game");
    await waitForSettled(page);
    return page;
}

export { state };
