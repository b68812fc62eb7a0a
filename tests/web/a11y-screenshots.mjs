// Screenshots of the keyboard cursor and of Large text on a phone (360 x 740 at 3x): the cursor ring
// with a chain drawn by keys, the tutorial's ring, and the start screen, the settings pop-up, a game and
// the tutorial and the game-over screen with "LargeText" on. Written to build/screenshots/.
//   QB_WEB_URL=http://127.0.0.1:8080/ node a11y-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { testBoard } from "./lib/boards.mjs";
import { PHONE, frames, launch, newContext, openGame, waitForState, waitForStill } from "./lib/browser.mjs";
import { STORE_PREFIX, openWithBoard, press } from "./lib/game.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const out = join(root, "build", "screenshots");
mkdirSync(out, { recursive: true });
const shot = (name) => join(out, `phone-${name}.png`);

async function keys(page, list) {
    for (const k of list) {
        await page.keyboard.press(k);
        await frames(page, 2);
    }
}

const browser = await launch();
for (const large of [false, true]) {
    const suffix = large ? "-large" : "";
    const context = await newContext(browser, PHONE);
    if (large) await context.addInitScript((k) => localStorage.setItem(k, "i:1"), STORE_PREFIX + "LargeText");
    let page = await openGame(context);
    await frames(page, 30);
    await page.screenshot({ path: shot("start" + suffix) });
    await press(page, "SettingsButton");
    await waitForState(page, (s) => s.active.includes("settingPopUp"), "the settings pop-up");
    await waitForStill(page, "every row to pop in");
    await page.screenshot({ path: shot("settings" + suffix) });
    await page.close();

    page = await openWithBoard(context, testBoard());
    await keys(page, ["ArrowLeft", "ArrowLeft", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", " ", "ArrowRight", " "]);
    await frames(page, 10);
    await page.screenshot({ path: shot("keyboard-chain" + suffix) });
    await page.close();

    // The game-over screen with its revive offer (the E testing key ends the game).
    page = await openWithBoard(context, testBoard(), 1234, "?dev");
    await page.keyboard.press("e");
    await waitForState(page, (s) => s.gameOver.offer !== null, "the game-over screen", 10000);
    await waitForStill(page, "the game-over screen to pop in");
    await page.screenshot({ path: shot("game-over" + suffix) });
    await page.close();

    page = await openGame(context, "", { scene: "Tutorial" });
    await waitForState(page, (t) => t.tutorial && t.tutorial.checkPlay, "the first step");
    await waitForStill(page, "the first step to pop in");
    await keys(page, ["ArrowRight"]);
    await frames(page, 10);
    await page.screenshot({ path: shot("tutorial-cursor" + suffix) });
    await context.close();
}
await browser.close();
console.log(`screenshots: ${out}`);
