// The tutorial in the browser, played by touch as a first-time player would: a cancelled touch drops
// the chain without a merge, each step follows its hand, and the last one stores the mark and opens
// the game on its start screen. Its hand, redrawn only where it moves, leaves the picture a whole
// redraw gives.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre } from "./lib/boards.mjs";
import { PHONE, frames, launch, newContext, openGame, waitForState, waitForStill } from "./lib/browser.mjs";
import { objectRect, stored } from "./lib/game.mjs";
import { diffFromFullRedraw } from "./lib/pixels.mjs";
import { HAND_PATHS, playStep } from "./lib/tutorial.mjs";

// Counts the canvas's paints, keeps its pixels on request, and holds the page's clock on request: the
// frames go on, but the engine sees time pass only a frame's step at a time, when asked.
function instrumentCanvas() {
    window.__draws = 0;
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of ["fill", "fillRect", "stroke", "drawImage", "fillText"]) {
        const original = proto[name];
        proto[name] = function (...args) {
            window.__draws++;
            return original.apply(this, args);
        };
    }
    window.__pixels = () => {
        const c = document.getElementById("game");
        return c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    };
    let held = null;
    window.__holdClock = () => (held = performance.now());
    window.__stepClock = () => (held += 1000 / 60);
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => request((t) => cb(held ?? t));
}

const stepShown = (n) => (s) => s.tutorial && s.tutorial.checkPlay && s.tutorial.stepsLeft === HAND_PATHS.length - n;

describe("tutorial", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("is played by touch to its end and lands on the start screen", async () => {
        const context = await newContext(browser);
        const page = await openGame(context, "?scene=Tutorial");
        let s = await waitForState(page, stepShown(1), "the first step");
        assert.equal(s.tutorial.hand, true);
        assert.deepEqual(s.tutorial.blocks.map((b) => b.n), [2, 2]);
        await waitForStill(page, "the blocks to pop in");

        // The system takes the touch away mid-chain: nothing merges and the step stays.
        const cdp = await context.newCDPSession(page);
        const points = [];
        for (const i of HAND_PATHS[0]) points.push(centre(await objectRect(page, `Block_1_${i}`)));
        const touch = (type, [x, y]) => cdp.send("Input.dispatchTouchEvent",
            { type, touchPoints: type === "touchCancel" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });
        await touch("touchStart", points[0]);
        await frames(page, 2);
        await touch("touchMove", points[1]);
        await waitForState(page, (t) => t.tutorial.chain.length === 2, "a chain of two");
        await touch("touchCancel", points[1]);
        s = await waitForState(page, (t) => t.tutorial.chain.length === 0, "the chain dropped");
        s = await waitForStill(page, "whatever the cancel set off to end");
        assert.deepEqual(s.tutorial.blocks.map((b) => b.n), [2, 2]);
        assert.equal(s.tutorial.checkPlay, true);
        await cdp.detach();

        for (let step = 1; step <= HAND_PATHS.length; ++step) {
            await waitForState(page, stepShown(step), `step ${step}`);
            await waitForStill(page, `step ${step}'s blocks to pop in`);
            await playStep(page, step);
            const merged = await waitForState(page, (t) => !t.tutorial || !t.tutorial.checkPlay, `step ${step} merged`);
            assert.ok(merged.sounds.some((x) => x.clip === "mergeClip"), `step ${step} merges`);
        }
        await waitForState(page, (t) => t.scene === "NewGame" && t.active.includes("StartScreen"), "the start screen");
        assert.equal(await stored(page, "Tutorial"), "1");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("its moving hand, redrawn only where it moves, leaves the picture a whole redraw draws", async () => {
        const context = await browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
            deviceScaleFactor: PHONE.deviceScaleFactor, hasTouch: true, isMobile: true });
        await context.addInitScript(instrumentCanvas);
        const page = await openGame(context, "?scene=Tutorial");
        await waitForState(page, stepShown(1), "the first step");
        // On purpose: the hand appears, presses, drags its trail and lifts, redrawn part by part.
        const moving = await page.evaluate(() => window.__draws);
        await page.waitForTimeout(2500);
        assert.ok((await page.evaluate(() => window.__draws)) > moving, "the hand moves");
        // The whole redraw after a visibility change is also a frame's step of time: the clock is
        // stepped until the hand has just taken a new pose, which it keeps for more than two steps.
        await page.evaluate(() => window.__holdClock());
        await frames(page, 3);
        let posed = false;
        for (let i = 0; i < 60 && !posed; ++i) {
            const draws = await page.evaluate(() => window.__draws);
            await page.evaluate(() => window.__stepClock());
            await frames(page, 2);
            posed = (await page.evaluate(() => window.__draws)) > draws;
        }
        assert.ok(posed, "the hand took a new pose");
        assert.equal(await diffFromFullRedraw(page), 0, "pixel channels off a whole redraw by more than an edge's shade");
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
