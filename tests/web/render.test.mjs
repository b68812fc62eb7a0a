// Drawing only what moved: the idle start screen redraws just the area its decorations cover, and the
// picture that builds up that way is the one a full redraw gives; with reduced motion it draws nothing.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { PHONE, frames, launch, openGame, waitForState } from "./lib/browser.mjs";

// Counts the canvas's drawing calls and clips, and keeps a copy of its pixels on request.
function instrumentCanvas() {
    window.__draws = 0;
    window.__clips = 0;
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of ["fill", "fillRect", "stroke", "drawImage", "fillText"]) {
        const original = proto[name];
        proto[name] = function (...args) {
            window.__draws++;
            return original.apply(this, args);
        };
    }
    const clip = proto.clip;
    proto.clip = function (...args) {
        window.__clips++;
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
        const start = await page.evaluate(() => ({ draws: window.__draws, clips: window.__clips }));
        await page.waitForTimeout(4000);  // the star turns, the light strips sweep
        const moving = await page.evaluate(() => ({ draws: window.__draws, clips: window.__clips }));
        assert.ok(moving.clips - start.clips > 30, `partial frames: ${moving.clips - start.clips}`);
        assert.ok(moving.draws > start.draws, "the decorations still move");

        // Still the motion (a running sweep ends on its own), keep the picture, then draw it whole.
        await page.emulateMedia({ reducedMotion: "reduce" });
        await page.waitForTimeout(3500);
        await page.evaluate(() => (window.__before = window.__pixels()));
        const quiet = await page.evaluate(() => window.__draws);
        await frames(page, 10);
        assert.equal(await page.evaluate(() => window.__draws), quiet, "nothing moves any more");
        await page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));  // redraws all
        await frames(page, 3);
        const diff = await page.evaluate(() => {
            const a = window.__before, b = window.__pixels();
            let n = 0;
            for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) n++;
            return { n, drew: window.__draws };
        });
        assert.ok(diff.drew > quiet, "the full redraw happened");
        assert.equal(diff.n, 0, "pixel channels that differ from a full redraw");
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
