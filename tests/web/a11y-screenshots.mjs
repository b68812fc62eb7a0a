// Screenshots of the keyboard cursor and of Large text on a phone (360 x 740 at 3x): the cursor ring
// with a chain drawn by keys, the tutorial's ring, and the start screen, the settings pop-up, a game and
// the tutorial and the game-over screen with "LargeText" on; then, on the phone and in a desktop window
// (1280 x 800), with Large text off and on, the pop-ups and passing texts of a game: pause, the leave
// and restart questions, the badges, the themes, the coin offer, the ranks, the
// congratulation and the no-move indicator (build/screenshots/<phone|desktop>-large-*[-on].png).
//   QB_WEB_URL=http://127.0.0.1:8080/ node a11y-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { centre, index, testBoard } from "./lib/boards.mjs";
import { DESKTOP, PHONE, frames, touchDrag, launch, newContext, openGame, waitForState } from "./lib/browser.mjs";
import { STORE_PREFIX, openWithBoard, press, state } from "./lib/game.mjs";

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
    await page.waitForTimeout(1600);  // every row has popped in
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
    await page.waitForTimeout(3600);
    await page.screenshot({ path: shot("game-over" + suffix) });
    await page.close();

    page = await openGame(context, "", { scene: "Tutorial" });
    await page.waitForTimeout(900);
    await keys(page, ["ArrowRight"]);
    await frames(page, 10);
    await page.screenshot({ path: shot("tutorial-cursor" + suffix) });
    await context.close();
}

// The rest of a game's screens, each shot once its pop-up has popped in (Escape closes it again).
const badgeDay = (offset) => {
    const d = new Date(Date.now() - offset * 86400000);
    const p = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} 00:00:00`;
};
const badges = JSON.stringify({ badgeBlockDatas: [512, 1024, 2048, 4096].map((number, i) => ({ number, date: badgeDay(9 - 3 * i) })) });
/// A chain of eight up the first column (2, 2, 4 ... 128) makes 256: the congratulation.
function congratulationBoard() {
    const numbers = testBoard();
    [2, 2, 4, 8, 16, 32, 64, 128].forEach((n, r) => (numbers[0][r] = n));
    numbers[1][0] = 512;
    return numbers;
}
async function popUp(page, button, name, shotName) {
    await press(page, button);
    await waitForState(page, (s) => s.active.includes(name), name);
    await page.waitForTimeout(1300);  // every entry has popped in
    await page.screenshot({ path: shotName });
}
async function closePopUp(page, name) {
    await page.keyboard.press("Escape");
    await waitForState(page, (s) => !s.active.includes(name), `${name} to close`);
    await page.waitForTimeout(400);
}
for (const [label, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
    for (const large of [false, true]) {
        const shotOf = (name) => join(out, `${label}-large-${name}${large ? "-on" : ""}.png`);
        const context = await newContext(browser, screen);
        await context.addInitScript(([pre, on, b]) => {
            localStorage.setItem(pre + "LargeText", "i:" + on);
            localStorage.setItem(pre + "totalCoins", "i:300");
            localStorage.setItem(pre + "BadgeData", "s:" + b);
        }, [STORE_PREFIX, large ? 1 : 0, badges]);
        let page = await openWithBoard(context, testBoard(), 1234, "?dev");
        await popUp(page, "PauseButton", "PauseScreen", shotOf("pause"));
        await press(page, "HOMEButton");
        await waitForState(page, (s) => s.active.includes("homeAssurenceScreen"), "the leave question");
        await page.waitForTimeout(1300);
        await page.screenshot({ path: shotOf("leave") });
        await closePopUp(page, "homeAssurenceScreen");
        await popUp(page, "RestartButton", "RestartAssurenceScreen", shotOf("restart"));
        await closePopUp(page, "RestartAssurenceScreen");
        await page.keyboard.press("e");  // the makers' key: no move left, then the game's end
        await page.waitForTimeout(500);
        await page.screenshot({ path: shotOf("no-move") });
        await page.close();

        page = await openGame(context);
        await frames(page, 30);
        await popUp(page, "HomeBadgeButton", "BadgeScreen", shotOf("badges"));
        await closePopUp(page, "BadgeScreen");
        await popUp(page, "ThemesButton", "themePopUp", shotOf("themes"));
        await closePopUp(page, "themePopUp");
        await popUp(page, "AddCoinButton", "addCoinPopUp", shotOf("add-coin"));
        await closePopUp(page, "addCoinPopUp");
        // The ranks as they open (rows or the offline text, whatever the server holds).
        await popUp(page, "LeaderboardButton", "LeaderboardPopUp", shotOf("leaderboard"));
        await page.close();

        page = await openWithBoard(context, congratulationBoard());
        const s = await state(page);
        await touchDrag(page, [0, 1, 2, 3, 4, 5, 6, 7].map((r) => centre(s.board[index(0, r)].rect)));
        await page.waitForTimeout(700);
        await page.screenshot({ path: shotOf("congratulation") });
        await context.close();
    }
}
await browser.close();
console.log(`screenshots: ${out}`);
