// Labels whose bitmaps are made between frames (label-cache.js), at a slow phone's speed (4x CPU
// throttle, where making them takes several frames' idle time): a label that comes to rest is drawn as
// text until its bitmap is made, then drawn again from that bitmap, and the board comes to rest:
// once the merges' animations are over it makes no canvas calls at all, and its picture is the one a
// whole redraw from the bitmaps gives.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, findChain, savedGame, testBoard } from "./lib/boards.mjs";
import { PHONE, frames, launch, openGame, touchDrag, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX, press, waitForSettled } from "./lib/game.mjs";
import { diffFromFullRedraw } from "./lib/pixels.mjs";

// Counts the game canvas's calls (all of them, and the painting ones), and the animation frames that
// made any; keeps a copy of its pixels on request. Tracks what each label was last drawn as, by its
// text and where its anchor lands on the canvas: "text" (drawn as text while its bitmap is made),
// "step" (another bitmap of its text drawn scaled) or "bitmap" (its own). Label bitmaps are told apart by
// the text drawn into the offscreen canvas they are taken from, and at which anchor.
function instrumentCanvas() {
    window.__calls = 0;
    window.__draws = 0;
    window.__drawingFrames = 0;
    window.__texts = 0;
    window.__labels = new Map();  // first line of text -> [{ x, y, as }] (anchors in device pixels)
    let drew = false;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => request((t) => {
        drew = false;
        cb(t);
        if (drew) window.__drawingFrames++;
    });
    const origin = new WeakMap();  // bitmap -> { text, x, y }: its first line and its anchor in it
    const offscreen = OffscreenCanvasRenderingContext2D.prototype;
    const offscreenText = offscreen.fillText;
    offscreen.fillText = function (text, x, y, ...rest) {
        this.canvas.__label ||= { text, x, y };
        return offscreenText.call(this, text, x, y, ...rest);
    };
    const transfer = OffscreenCanvas.prototype.transferToImageBitmap;
    OffscreenCanvas.prototype.transferToImageBitmap = function () {
        const bitmap = transfer.call(this);
        if (this.__label) origin.set(bitmap, this.__label);
        this.__label = null;
        return bitmap;
    };
    const proto = CanvasRenderingContext2D.prototype;
    const getTransform = proto.getTransform;
    const drawn = (ctx, text, x, y, as) => {
        const m = getTransform.call(ctx);
        const at = { x: m.a * x + m.c * y + m.e, y: m.b * x + m.d * y + m.f, as };
        if (as === "bitmap" && Math.abs(Math.abs(m.a * m.d - m.b * m.c) - 1) > 1e-3) at.as = "step";
        let list = window.__labels.get(text);
        if (!list) window.__labels.set(text, (list = []));
        const same = list.findIndex((l) => Math.abs(l.x - at.x) <= 1 && Math.abs(l.y - at.y) <= 1);
        if (same >= 0) list[same] = at;
        else list.push(at);
    };
    const paints = new Set(["fill", "fillRect", "stroke", "drawImage", "fillText"]);
    for (const name of Object.getOwnPropertyNames(proto)) {
        const d = Object.getOwnPropertyDescriptor(proto, name);
        if (typeof d.value !== "function" || name === "constructor") continue;
        const paint = paints.has(name);
        proto[name] = function (...args) {
            if (this.canvas && this.canvas.id === "game") {
                window.__calls++;
                drew = true;
                if (paint) window.__draws++;
                if (name === "fillText") {
                    window.__texts++;
                    drawn(this, args[0], args[1], args[2], "text");
                }
                const label = name === "drawImage" && args.length === 3 && origin.get(args[0]);
                if (label) drawn(this, label.text, args[1] + label.x, args[2] + label.y, "bitmap");
            }
            return d.value.apply(this, args);
        };
    }
    window.__pixels = () => {
        const c = document.getElementById("game");
        return c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    };
}

const counts = (page) => page.evaluate(() => ({ calls: window.__calls, frames: window.__drawingFrames, texts: window.__texts }));
/// Waits (up to a bound in frames, not in time) until 30 frames running make no canvas call; returns
/// whether they did.
async function waitForQuiet(page, rounds = 40) {
    for (let i = 0; i < rounds; ++i) {
        const before = (await counts(page)).calls;
        await frames(page, 30);
        if ((await counts(page)).calls === before) return true;
    }
    return false;
}

/// Waits until the screen draws nothing more, and asserts that it took a few frames at most: the frames
/// that draw labels again from the bitmaps made meanwhile. Before, a label waiting for its bitmap was
/// drawn again every frame until it came, hundreds of frames on a slow phone.
async function comesToRest(page) {
    const still = await counts(page);
    assert.ok(await waitForQuiet(page), "the resting board keeps drawing");
    const quiet = await counts(page);
    assert.ok(quiet.frames - still.frames <= 6, `frames that drew after every motion ended: ${quiet.frames - still.frames}`);
    return quiet;
}

describe("labels", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("after merges at 4x throttle the resting board draws nothing and shows its labels' own bitmaps", async () => {
        const context = await browser.newContext({
            viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
            hasTouch: true, isMobile: true,
        });
        await context.addInitScript(instrumentCanvas);
        // The board pops in at 4x already: every number comes to rest in a look without a bitmap.
        const page = await openGame(context);
        const cdp = await context.newCDPSession(page);
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
        await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORE_PREFIX + "GameData", "s:" + savedGame(testBoard())]);
        await page.reload();
        await waitReady(page);
        const start = await counts(page);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen", 30000);
        await press(page, "PlayButton");
        await waitForStill(page, "the board popped in", () => false, 30000);
        await comesToRest(page);
        for (let i = 0; i < 2; ++i) {
            const s = await waitForSettled(page, 30000);
            const chain = findChain(s, 3) || findChain(s, 2);
            assert.ok(chain, "the board has a chain");
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)), { steps: 3 });
            await waitForState(page, (x) => x.score > s.score, "the merge", 30000);
        }
        await waitForStill(page, "the merges' motion over", () => false, 30000);
        // The merged blocks' new numbers and the new score came to rest in looks without a bitmap.
        const still = await counts(page);
        assert.ok(still.texts > start.texts, "labels were drawn as text while their bitmaps were made");
        const quiet = await comesToRest(page);
        await frames(page, 120);
        assert.equal((await counts(page)).calls - quiet.calls, 0, "canvas calls of the resting board in 120 frames");

        // Every label on screen was last drawn from its own bitmap, as a whole redraw draws it, and the
        // picture is the whole redraw's.
        await page.evaluate(() => {
            window.__left = window.__labels;
            window.__labels = new Map();
        });
        assert.equal(await diffFromFullRedraw(page), 0, "pixel channels off a whole redraw by more than an edge's shade");
        const { shown, notOwn, leftAs } = await page.evaluate(() => {
            const shown = [], notOwn = [], leftAs = [];
            for (const [text, list] of window.__labels)
                for (const l of list) {
                    const name = `${text}@${Math.round(l.x)},${Math.round(l.y)}`;
                    if (l.as !== "bitmap") notOwn.push(`${name} ${l.as}`);
                    shown.push(name);
                    const was = (window.__left.get(text) || []).find((w) => Math.abs(w.x - l.x) <= 1 && Math.abs(w.y - l.y) <= 1);
                    if (!was || was.as !== "bitmap") leftAs.push(`${name} ${was ? was.as : "not drawn"}`);
                }
            return { shown, notOwn, leftAs };
        });
        assert.ok(shown.length > 30, `labels of the whole redraw: ${shown.length}`);
        assert.deepEqual(notOwn, [], "labels a whole redraw draws without their own bitmap");
        assert.deepEqual(leftAs, [], "labels left on screen not drawn from their own bitmap");
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
        await context.close();
    });
});
