// Screenshots of the game as a player sees it, on a phone (360 x 740 at 3x) and in a desktop window
// (1280 x 800): the start screen, a chain being drawn, right after a merge, the pause pop-up, a board
// of large numbers, and the end of a game (no move left, game over). Written to build/screenshots/;
// with --readme the phone's chain picture (readme.png) also replaces docs/screenshot.png.
//   QB_WEB_URL=http://127.0.0.1:8080/ node screenshots.mjs [--readme]
import { copyFileSync, mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { centre, index, testBoard } from "./lib/boards.mjs";
import { DESKTOP, PHONE, frames, launch, newContext, openGame, state, touchDrag, waitForState, waitForStill } from "./lib/browser.mjs";
import { openWithBoard, press, waitForSettled } from "./lib/game.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const out = join(root, "build", "screenshots");
mkdirSync(out, { recursive: true });

// Long labels: every power from 2^10 up, so each abbreviation and the widest ones appear.
function bigBoard() {
    const numbers = testBoard();
    for (let c = 0; c < 5; ++c) for (let r = 1; r < 8; ++r) numbers[c][r] = 2 ** (10 + ((c * 7 + r) % 41));
    return numbers;
}

const browser = await launch();
for (const [label, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
    const shot = (name) => join(out, `${label}-${name}.png`);
    let context = await newContext(browser, screen);
    let page = await openGame(context);
    await frames(page, 30);
    await page.screenshot({ path: shot("start") });
    await context.close();

    context = await newContext(browser, screen);
    page = await openWithBoard(context, testBoard());
    const s = await state(page);
    const path = [0, 1, 2].map((c) => centre(s.board[index(c, 0)].rect));
    const lift = await touchDrag(page, path, { lift: false });
    await page.screenshot({ path: shot("chain") });
    await lift();
    await frames(page, 4);
    await page.screenshot({ path: shot("merge") });
    await waitForSettled(page);
    await press(page, "PauseButton");
    await waitForState(page, (t) => t.active.includes("PauseScreen"), "the pause pop-up");
    await waitForStill(page, "the pause pop-up to pop in");
    await page.screenshot({ path: shot("pause") });
    await context.close();

    context = await newContext(browser, screen);
    page = await openWithBoard(context, bigBoard(), 123456789, "?dev");
    await frames(page, 30);
    await page.screenshot({ path: shot("full-board") });
    // The E key ends the game: the no-move-left indicator, then the game-over screen.
    await page.keyboard.press("e");
    await waitForState(page, (t) => t.active.includes("noMoveLeftAnim"), "the no-move-left indicator");
    await page.waitForTimeout(500);  // on purpose: a moment of the indicator, grown in and not yet fading
    await page.screenshot({ path: shot("no-move-left") });
    await waitForState(page, (t) => t.gameOver.offer !== null, "the game-over screen");
    await waitForStill(page, "the game-over screen to pop in");
    await page.screenshot({ path: shot("game-over") });
    await context.close();
}

// The README's picture: the phone with a chain on the board, at a moderate resolution.
{
    const context = await newContext(browser, { ...PHONE, deviceScaleFactor: 2 });
    const page = await openWithBoard(context, testBoard());
    const s = await state(page);
    await touchDrag(page, [0, 1, 2].map((c) => centre(s.board[index(c, 0)].rect)), { lift: false });
    await page.screenshot({ path: join(out, "readme.png") });
    await context.close();
    if (process.argv.includes("--readme")) copyFileSync(join(out, "readme.png"), join(root, "docs", "screenshot.png"));
}
await browser.close();
console.log(`screenshots: ${out}`);
