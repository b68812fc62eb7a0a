// window.quibrant.state(): the documented snapshot (docs/automation.md) with each block's rectangle,
// and reading it changes nothing.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { numbersOf, testBoard } from "./lib/boards.mjs";
import { launch, newContext, state } from "./lib/browser.mjs";
import { openWithBoard } from "./lib/game.mjs";

const KEYS = ["scene", "gameState", "shouldMove", "score", "best", "scoreText", "columns", "rows", "board", "chain",
    "wallet", "undoLeft", "active", "toast", "badges", "congratulation", "encouragement", "settled", "cursor", "ads", "requests",
    "opened", "gameOver", "coinBurst", "splash", "theme", "settings", "music", "shared", "tutorial", "consent",
    "timeScale", "leaderboard", "log", "sounds", "haptics", "tweens"];

describe("state()", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("has the documented keys in order, a rectangle per block, and reads only", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        const first = await state(page);
        assert.deepEqual(Object.keys(first), KEYS);
        assert.deepEqual(Object.keys(first.board[0]), ["n", "coin", "x", "y", "rect"]);
        assert.deepEqual(numbersOf(first), testBoard());

        // The canvas is where the rectangles say: the block's colour at its centre, not the page's.
        const cell = first.board[0].rect;
        const colourAt = await page.evaluate(([x, y]) => {
            const canvas = document.getElementById("game");
            const r = canvas.getBoundingClientRect(), k = canvas.width / r.width;
            const data = canvas.getContext("2d").getImageData((x - r.left) * k, (y - r.top) * k, 1, 1).data;
            return [data[0], data[1], data[2]];
        }, [cell.x + cell.width * 0.15, cell.y + cell.height * 0.5]);
        assert.notDeepEqual(colourAt, [0x1b, 0x22, 0x33], "a block, not the background, lies inside its rectangle");

        const again = await state(page);
        assert.deepEqual({ ...again, log: [], sounds: [], haptics: [] }, { ...first, log: [], sounds: [], haptics: [] });
        await context.close();
    });
});
