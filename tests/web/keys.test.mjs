// The board by keyboard on the page: the arrows, Space, Backspace and Enter reach the game and draw,
// shorten and merge a chain; the page lets the player zoom.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { index, testBoard } from "./lib/boards.mjs";
import { PHONE, baseUrl, frames, launch, newContext, state, waitForState } from "./lib/browser.mjs";
import { openWithBoard } from "./lib/game.mjs";

describe("keys", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && (await browser.close()));

    test("a chain drawn, shortened and merged with the keys alone", async () => {
        const context = await newContext(browser, PHONE);
        const page = await openWithBoard(context, testBoard());  // bottom row: 2 2 4 16 64
        const keys = async (...list) => {
            for (const k of list) {
                await page.keyboard.press(k);
                await frames(page, 2);
            }
        };
        assert.equal((await state(page)).cursor, null);
        await keys("ArrowLeft");
        assert.equal((await state(page)).cursor, index(2, 4), "shown on the middle cell first");
        await keys("ArrowLeft", "ArrowLeft", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown");
        assert.equal((await state(page)).cursor, index(0, 0), "stopped at the corner");
        await keys("Space", "ArrowRight", "Space", "ArrowRight", "Space", "Backspace");
        assert.deepEqual((await state(page)).chain, [index(0, 0), index(1, 0)]);
        await keys("Enter");
        assert.deepEqual((await state(page)).chain, [index(0, 0), index(1, 0), index(2, 0)]);
        assert.equal(await page.evaluate(() => window.scrollY), 0, "the arrows do not scroll the page");
        await keys("Enter");
        const s = await waitForState(page, (s) => s.score === 8 && s.settled, "the merge of 2 2 4");
        assert.equal(s.board[index(2, 0)].n, 8);
        await context.close();
    });

    test("the viewport lets the player zoom", async () => {
        const context = await newContext(browser, PHONE);
        const page = await context.newPage();
        await page.goto(baseUrl());
        const viewport = await page.getAttribute('meta[name="viewport"]', "content");
        assert.ok(viewport && !/user-scalable\s*=\s*no|maximum-scale/.test(viewport), viewport);
        await context.close();
    });
});
