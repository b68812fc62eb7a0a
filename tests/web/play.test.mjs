// Playing with a finger on a phone-sized page: chains merge or are refused, and the saved game
// comes back after a reload.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, index, numbersOf, testBoard } from "./lib/boards.mjs";
import { launch, newContext, state, touchDrag, waitForState, waitForStill } from "./lib/browser.mjs";
import { isRunning, openWithBoard, press, stored, waitForSaved } from "./lib/game.mjs";

const cellCentre = (s, column, row) => centre(s.board[index(column, row)].rect);

describe("touch play", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("a drag over a legal chain of three merges it: score, refill and saved game", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        const before = await state(page);
        assert.equal(before.score, 0);
        // Every block is reported where it is drawn: a square one pitch apart from its neighbour.
        const [a, b] = [before.board[index(0, 0)].rect, before.board[index(1, 0)].rect];
        assert.ok(a.width > 20 && Math.abs(a.width - a.height) < 1, `a block's square: ${JSON.stringify(a)}`);
        assert.ok(b.x - a.x > a.width, "neighbours do not overlap");

        // 2, 2, 4 along the bottom row: merges into 8 on the last block.
        await touchDrag(page, [cellCentre(before, 0, 0), cellCentre(before, 1, 0), cellCentre(before, 2, 0)]);
        const merged = await waitForState(page, (s) => s.score === 8 && isRunning(s), "the merge to finish");

        assert.equal(merged.board[index(2, 0)].n, 8);
        assert.ok(merged.board.every((b) => b.n >= 2), "every cell holds a block again");
        // The two columns that lost a block fell by one: their old second row is now the bottom one.
        assert.equal(merged.board[index(0, 0)].n, before.board[index(0, 1)].n);
        assert.equal(merged.board[index(1, 0)].n, before.board[index(1, 1)].n);
        assert.ok(merged.sounds.some((x) => x.clip === "mergeClip"), "the merge sound played");

        const saved = JSON.parse(await stored(page, "GameData"));
        assert.equal(saved.cScore, 8);
        assert.deepEqual(saved.blockValue.map((b) => b.number), merged.board.map((b) => b.n));
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("a refused chain changes nothing", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        const before = await state(page);
        const savedBefore = await stored(page, "GameData");

        // 16 then 64: the second block does not join, and one block alone does not merge.
        await touchDrag(page, [cellCentre(before, 3, 0), cellCentre(before, 4, 0)]);
        await waitForStill(page, "whatever the touch set off to end");
        const after = await state(page);
        assert.equal(after.score, 0);
        assert.deepEqual(numbersOf(after), numbersOf(before));
        assert.deepEqual(after.chain, []);
        assert.equal(await stored(page, "GameData"), savedBefore);
        await context.close();
    });

    test("a reload resumes the saved game from the start screen", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        const before = await state(page);
        await touchDrag(page, [cellCentre(before, 0, 0), cellCentre(before, 1, 0), cellCentre(before, 2, 0)]);
        const merged = await waitForState(page, (s) => s.score === 8 && isRunning(s), "the merge to finish");
        await waitForSaved(page, 8);

        await page.reload();
        const home = await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        assert.equal(home.best, 8);
        await press(page, "PlayButton");
        const resumed = await waitForState(page, isRunning, "the resumed game");
        assert.equal(resumed.score, 8);
        assert.deepEqual(numbersOf(resumed), numbersOf(merged));
        await context.close();
    });

    test("a store that refuses every write logs an error and the game goes on", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        await page.evaluate(() => {
            Storage.prototype.setItem = () => {
                throw new DOMException("full", "QuotaExceededError");
            };
        });
        const s = await state(page);
        await touchDrag(page, [cellCentre(s, 0, 0), cellCentre(s, 1, 0), cellCentre(s, 2, 0)]);
        const merged = await waitForState(page, (x) => x.score === 8 && isRunning(x), "the merge to finish");
        assert.ok(merged.log.some((l) => l.level === "error" && l.text.includes("GameData")),
            `an error for the refused save: ${JSON.stringify(merged.log)}`);
        assert.equal(merged.best, 8, "the game reads back what it set");
        await context.close();
    });

    test("a key press reaches the game: E ends it", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard(), 0, "?dev");
        await page.keyboard.press("e");
        const over = await waitForState(page, (x) => x.gameState === "GameOver", "the game to end");
        assert.ok(over.active.includes("noMoveLeftAnim") || over.active.includes("GameOverScreen"), over.active.join());
        await context.close();
    });
});
