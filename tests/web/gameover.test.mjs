// The end of a game as a player meets it: the no-move indicator, the game-over screen 2.5 s later,
// and its buttons leading to a new game or home, with the saved game cleared. The E key that ends the
// game acts only on a page opened with ?dev.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { testBoard } from "./lib/boards.mjs";
import { frames, launch, newContext, waitForState, waitForStill } from "./lib/browser.mjs";
import { isRunning, objectRect, openWithBoard, press, state, stored } from "./lib/game.mjs";

/// Waits until the named button has popped in to its full size.
async function waitForButton(page, name) {
    await waitForStill(page, `${name} to pop in`, () => false, 5000);
    const rect = await objectRect(page, name);
    if (!rect || rect.width <= 50) throw new Error(`${name} never popped in: ${JSON.stringify(rect)}`);
}

describe("game over", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    for (const [button, expectHome] of [["NewGameButton", false], ["NoThanksButton", true]]) {
        test(`the game-over screen's ${button} leads on`, async () => {
            const context = await newContext(browser);
            const page = await openWithBoard(context, testBoard(), 64, "?dev");
            await page.keyboard.press("e");  // ends the game although moves remain
            await waitForState(page, (s) => s.gameState === "GameOver" && s.active.includes("noMoveLeftAnim"),
                "the no-move indicator");
            await waitForState(page, (s) => s.active.includes("GameOverScreen"), "the game-over screen", 5000);
            assert.equal(JSON.parse(await stored(page, "GameData")).blockValue.length, 0, "the save is cleared");

            await waitForButton(page, button);
            await press(page, button);
            if (expectHome) {
                const s = await waitForState(page, (t) => t.active.includes("StartScreen"), "the start screen");
                assert.equal(s.gameState, "none");
                assert.equal(s.gameOver.offer, null);
            } else {
                const s = await waitForState(page, (t) => isRunning(t) && t.score === 0, "a new game");
                assert.ok(!s.active.includes("GameOverScreen"));
            }
            await context.close();
        });
    }

    test("without ?dev the E key leaves the game and its save alone", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard(), 64);
        const saved = await stored(page, "GameData");
        await page.keyboard.press("e");
        await page.keyboard.press(" ");
        await frames(page, 20);
        const s = await state(page);
        assert.equal(s.gameState, "Running");
        assert.equal(s.coinBurst, 0);
        assert.equal(await stored(page, "GameData"), saved);
        await context.close();
    });
});
