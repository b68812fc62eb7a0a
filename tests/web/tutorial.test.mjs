// The tutorial in the browser, played by touch as a first-time player would: a cancelled touch drops
// the chain without a merge, each step follows its hand, and the last one stores the mark and opens
// the game on its start screen.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre } from "./lib/boards.mjs";
import { frames, launch, newContext, openGame, waitForState, waitForStill } from "./lib/browser.mjs";
import { objectRect, stored } from "./lib/game.mjs";
import { HAND_PATHS, playStep } from "./lib/tutorial.mjs";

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
});
