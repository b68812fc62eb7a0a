// The finger on the board: a second finger changes nothing about the first finger's chain.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, index, numbersOf, testBoard } from "./lib/boards.mjs";
import { DESKTOP, frames, launch, newContext, state, touchDrag, waitForState } from "./lib/browser.mjs";
import { objectRect, openWithBoard } from "./lib/game.mjs";

const point = ([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 });

describe("touch input", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("a second finger neither ends nor moves the first finger's chain", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        const s = await state(page);
        const cell = (c) => centre(s.board[index(c, 0)].rect);
        const cdp = await context.newCDPSession(page);
        const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
        const slide = async (from, to) => {
            for (let i = 1; i <= 4; ++i) {
                await touch("touchMove", [point([from[0] + ((to[0] - from[0]) * i) / 4, from[1] + ((to[1] - from[1]) * i) / 4], 1)]);
                await frames(page, 1);
            }
            await frames(page, 2);
        };

        // One finger holds the chain 2, 2, 4 along the bottom row.
        await touch("touchStart", [point(cell(0), 1)]);
        await frames(page, 2);
        await slide(cell(0), cell(1));
        await slide(cell(1), cell(2));
        assert.deepEqual((await state(page)).chain, [index(0, 0), index(1, 0), index(2, 0)]);

        // A second finger lands far from the chain and lifts. Chromium's touchEnd lists the points that
        // lift (a touchEnd listing the first point lifts the first finger, which rightly releases).
        const elsewhere = centre(s.board[index(4, 5)].rect);
        await touch("touchStart", [point(cell(2), 1), point(elsewhere, 2)]);
        await frames(page, 3);
        assert.deepEqual((await state(page)).chain, [index(0, 0), index(1, 0), index(2, 0)]);
        await touch("touchEnd", [point(elsewhere, 2)]);
        await frames(page, 3);
        const during = await state(page);
        assert.deepEqual(during.chain, [index(0, 0), index(1, 0), index(2, 0)], "the chain is still drawn");
        assert.equal(during.score, 0, "nothing merged");

        // The first finger still steers: it steps back onto the second block, then lifts.
        await slide(cell(2), cell(1));
        assert.deepEqual((await state(page)).chain, [index(0, 0), index(1, 0)]);
        await touch("touchEnd", []);
        await waitForState(page, (t) => t.score === 4 && t.chain.length === 0, "the two-block merge");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("a touch the system cancels abandons the chain: no merge, no merge sound", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        const s = await state(page);
        const lift = await touchDrag(page, [0, 1, 2].map((c) => centre(s.board[index(c, 0)].rect)), { lift: false });
        assert.equal((await state(page)).chain.length, 3);
        await lift.cancel();
        const after = await waitForState(page, (t) => t.chain.length === 0, "the chain to go");
        await frames(page, 30);
        const later = await state(page);
        assert.equal(later.score, 0);
        assert.deepEqual(numbersOf(later), numbersOf(s));
        assert.deepEqual([...after.sounds, ...later.sounds].filter((x) => x.clip === "mergeClip"), []);
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});

describe("desktop input", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("the pointer cursor shows over usable buttons, and Escape opens and closes the pause", async () => {
        const context = await newContext(browser, DESKTOP);
        const page = await openWithBoard(context, testBoard());
        const cursorAt = async ([x, y]) => {
            await page.mouse.move(x, y);
            return page.evaluate(() => document.querySelector("canvas").style.cursor);
        };
        assert.equal(await cursorAt(centre(await objectRect(page, "PauseButton"))), "pointer");
        assert.equal(await cursorAt(centre(await objectRect(page, "UndoButton"))), "", "undo is unusable at first");
        assert.equal(await cursorAt(centre((await state(page)).board[index(2, 3)].rect)), "");

        await page.keyboard.press("Escape");
        await waitForState(page, (t) => t.gameState === "Pause" && t.active.includes("PauseScreen"), "the pause pop-up");
        await page.keyboard.press("Escape");
        await waitForState(page, (t) => t.gameState === "Running" && !t.active.includes("PauseScreen"), "the pop-up to close");
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
