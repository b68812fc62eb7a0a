// Pausing: the in-game pause pop-up stops the board and gives it back; a hidden page stops the frame
// loop and reports the app's pause, and a shown page starts it again.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, index, numbersOf, testBoard } from "./lib/boards.mjs";
import { frames, launch, newContext, state, touchDrag, waitForState } from "./lib/browser.mjs";
import { isRunning, openWithBoard, press } from "./lib/game.mjs";

// Counts the page's animation-frame requests, and lets a test hide and show the page the way a
// phone does when the app goes to the background.
function instrumentPage() {
    window.__frameRequests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => {
        window.__frameRequests++;
        return request(cb);
    };
    let hidden = false;
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
    window.__setHidden = (h) => {
        hidden = h;
        document.dispatchEvent(new Event("visibilitychange"));
    };
}

describe("pause", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("the pause pop-up stops the board until the game goes on", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        await press(page, "PauseButton");
        const paused = await waitForState(page, (s) => s.gameState === "Pause" && s.active.includes("PauseScreen"),
            "the pause pop-up");

        // The board takes no chain while paused (the pop-up covers it, and the state refuses it).
        await touchDrag(page, [centre(paused.board[index(0, 0)].rect), centre(paused.board[index(1, 0)].rect)]);
        const still = await state(page);
        assert.equal(still.score, 0);
        assert.deepEqual(numbersOf(still), numbersOf(paused));

        await press(page, "CONTINUEButton");
        const resumed = await waitForState(page, (s) => isRunning(s) && !s.active.includes("PauseScreen"),
            "the pop-up to close");
        await touchDrag(page, [0, 1, 2].map((c) => centre(resumed.board[index(c, 0)].rect)));
        await waitForState(page, (s) => s.score === 8, "the merge after resuming");
        await context.close();
    });

    test("a hidden page runs no frames and a shown one runs them again", async () => {
        const context = await newContext(browser);
        await context.addInitScript(instrumentPage);
        const page = await openWithBoard(context, testBoard());
        const count = () => page.evaluate(() => window.__frameRequests);

        await page.evaluate(() => window.__setHidden(true));
        const atHide = await count();
        await page.waitForTimeout(400);  // on purpose: a while hidden, in which no frame may be asked for
        assert.equal(await count(), atHide, "no frame was requested while hidden");

        await page.evaluate(() => window.__setHidden(false));
        await frames(page, 10);
        assert.ok((await count()) > atHide + 5, "frames run again once shown");
        const s = await state(page);
        assert.ok(isRunning(s));
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
