// Drawing only what moved: the idle start screen redraws just the area its decorations cover, a merge
// redraws the few areas where blocks move, and the picture that builds up that way is the one a full
// redraw gives; a decoration moving under a pop-up's opaque panel draws nothing; with reduced motion
// the idle start screen draws nothing.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, findChain, testBoard } from "./lib/boards.mjs";
import { PHONE, launch, openGame, touchDrag, waitForState } from "./lib/browser.mjs";
import { openWithBoard, press, waitForSettled } from "./lib/game.mjs";
import { diffFromFullRedraw } from "./lib/pixels.mjs";

// Counts the canvas's drawing calls and clips, and keeps a copy of its pixels on request.
function instrumentCanvas() {
    window.__draws = 0;
    window.__clips = 0;
    window.__fillRects = 0;  // the renderer paints the page's background with these
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of ["fill", "fillRect", "stroke", "drawImage", "fillText"]) {
        const original = proto[name];
        proto[name] = function (...args) {
            window.__draws++;
            if (name === "fillRect" && this.canvas.id === "game") window.__fillRects++;
            return original.apply(this, args);
        };
    }
    // Clips to more than one rectangle at once: a frame that redraws several separate areas.
    window.__multiClips = 0;
    let rects = 0;
    const beginPath = proto.beginPath, rect = proto.rect, clip = proto.clip;
    proto.beginPath = function (...args) {
        rects = 0;
        return beginPath.apply(this, args);
    };
    proto.rect = function (...args) {
        rects++;
        return rect.apply(this, args);
    };
    proto.clip = function (...args) {
        window.__clips++;
        if (rects > 1) window.__multiClips++;
        return clip.apply(this, args);
    };
    window.__pixels = () => {
        const c = document.getElementById("game");
        return c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    };
}

async function openStartScreen(browser, reducedMotion) {
    const context = await browser.newContext({
        viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
        hasTouch: true, isMobile: true, reducedMotion,
    });
    await context.addInitScript(instrumentCanvas);
    const page = await openGame(context);
    await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
    return { context, page };
}

describe("render", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("partial redraws of the moving decorations leave the picture a full redraw draws", async () => {
        const { context, page } = await openStartScreen(browser, "no-preference");
        await page.waitForTimeout(1000);
        const counts = () => page.evaluate(() => ({ draws: window.__draws, clips: window.__clips, fillRects: window.__fillRects }));
        const start = await counts();
        await page.waitForTimeout(4000);  // the star turns, the light strips sweep
        const moving = await counts();
        assert.ok(moving.clips - start.clips > 30, `partial frames: ${moving.clips - start.clips}`);
        assert.ok(moving.draws > start.draws, "the decorations still move");
        // The theme's backdrop is opaque and covers the canvas: nothing is painted under it.
        assert.equal(moving.fillRects - start.fillRects, 0, "background fills under the backdrop");

        // Still the motion (a running sweep ends on its own), keep the picture, then draw it whole.
        await page.emulateMedia({ reducedMotion: "reduce" });
        await page.waitForTimeout(3500);
        assert.equal(await diffFromFullRedraw(page), 0, "pixel channels off a full redraw by more than an edge's shade");
        await context.close();
    });

    test("a decoration turning behind a pop-up's panel draws nothing", async () => {
        const { context, page } = await openStartScreen(browser, "no-preference");
        await page.waitForTimeout(1000);
        const draws = () => page.evaluate(() => window.__draws);
        let start = await draws();
        await page.waitForTimeout(3000);
        const onStartScreen = (await draws()) - start;
        await press(page, "SettingsButton");
        await waitForState(page, (s) => s.active.includes("settingPopUp"), "the settings pop-up");
        await page.waitForTimeout(1000);  // the panel has grown in
        start = await draws();
        await page.waitForTimeout(3000);  // the star under the panel turns on; a light strip may sweep
        const underPanel = (await draws()) - start;
        // Before, the turning star under the opaque panel made the pop-up draw twice as often as the
        // start screen; what is left is a light strip sweeping past the panel's sides. Both counts
        // fall with the frame rate of a busy machine, so only their order is asserted.
        assert.ok(underPanel < onStartScreen, `draws under the panel ${underPanel}, on the start screen ${onStartScreen}`);
        await context.close();
    });

    test("merges redraw only where blocks move and leave the picture a full redraw draws", async () => {
        const context = await browser.newContext({
            viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
            hasTouch: true, isMobile: true,
        });
        await context.addInitScript(instrumentCanvas);
        const page = await openWithBoard(context, testBoard());
        for (let i = 0; i < 2; ++i) {
            const s = await waitForSettled(page);
            const chain = findChain(s, 3) || findChain(s, 2);
            assert.ok(chain, "the board has a chain");
            const start = await page.evaluate(() => window.__multiClips);
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)), { steps: 3 });
            await waitForState(page, (x) => x.score > s.score, "the merge");
            await waitForSettled(page);
            const several = (await page.evaluate(() => window.__multiClips)) - start;
            assert.ok(several > 5, `frames of the merge that redrew several areas: ${several}`);
        }
        await page.waitForTimeout(3000);  // praise and score pop-ups fade out
        assert.equal(await diffFromFullRedraw(page), 0, "pixel channels off a full redraw by more than an edge's shade");
        await context.close();
    });

    test("with reduced motion the idle start screen draws nothing", async () => {
        const { context, page } = await openStartScreen(browser, "reduce");
        await page.waitForTimeout(1500);  // the first frames and the labels' bitmaps
        const before = await page.evaluate(() => window.__draws);
        await page.waitForTimeout(2000);
        assert.equal(await page.evaluate(() => window.__draws), before);
        await context.close();
    });
});
