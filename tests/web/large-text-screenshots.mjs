// Screenshots of the texts that Large text lays out on two lines or in a wider box, at a phone's and
// a desktop's size with Large text off and on: the leader board offline, the badge congratulation, the
// in-game bar with long scores, the themes, and the forced-update card with its UPDATE button focused
// from the keyboard (build/screenshots/<phone|desktop>-text-*[-on].png).
//   QB_WEB_URL=http://127.0.0.1:8080/ node large-text-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { centre, index, testBoard } from "./lib/boards.mjs";
import { DESKTOP, PHONE, answeredConsent, launch, newContext, openGame, touchDrag, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX, openWithBoard, press, state } from "./lib/game.mjs";
import { startServer } from "./lib/server.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });

/// Two 256s at the foot of the first column make 512: the first badge.
function badgeBoard() {
    const numbers = testBoard();
    numbers[0][0] = numbers[0][1] = 256;
    return numbers;
}

const browser = await launch();
const server = await startServer();
server.setAdRecord({ App_Version: "9.0" });
try {
    for (const [label, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
        for (const large of [false, true]) {
            const shotOf = (name) => join(out, `${label}-text-${name}${large ? "-on" : ""}.png`);
            const context = await newContext(browser, screen);
            await answeredConsent(context);
            await context.addInitScript(([pre, on]) => {
                localStorage.setItem(pre + "LargeText", "i:" + on);
                localStorage.setItem(pre + "BestScore", "i:98765432");
            }, [STORE_PREFIX, large ? 1 : 0]);

            let page = await openWithBoard(context, testBoard(), 12345678);
            await page.screenshot({ path: shotOf("hud") });
            await page.close();

            page = await openWithBoard(context, badgeBoard());
            const s = await state(page);
            await touchDrag(page, [0, 1].map((r) => centre(s.board[index(0, r)].rect)));
            await waitForState(page, (t) => t.congratulation && /badge/.test(t.congratulation.message), "the badge line", 8000);
            await page.waitForTimeout(400);  // on purpose: the line grown in
            await page.screenshot({ path: shotOf("badge") });
            await page.close();

            page = await openGame(context);
            await waitForState(page, (t) => t.active.includes("StartScreen"), "the start screen");
            await press(page, "ThemesButton");
            await waitForState(page, (t) => t.active.includes("themePopUp"), "the themes");
            await waitForStill(page, "the themes to pop in");
            await page.screenshot({ path: shotOf("themes") });
            await page.keyboard.press("Escape");
            await waitForState(page, (t) => !t.active.includes("themePopUp"), "the themes to close");
            await waitForStill(page, "the themes to close");
            await context.setOffline(true);
            await press(page, "LeaderboardButton");
            await waitForState(page, (t) => t.leaderboard.open && t.leaderboard.status.startsWith("No internet"), "offline");
            await waitForStill(page, "the ranks to pop in");
            await page.screenshot({ path: shotOf("ranks-offline") });
            await context.setOffline(false);
            await page.close();

            page = await context.newPage();
            await page.goto(server.url + "?scene=NewGame");
            await waitReady(page);
            await waitForState(page, (t) => t.ads.forceUpdate, "the forced-update screen", 15000);
            await waitForStill(page, "the card to pop in");
            for (let i = 0; i < 8 && !(await page.evaluate(() => document.activeElement && document.activeElement.tagName === "BUTTON")); ++i)
                await page.keyboard.press("Tab");
            await page.keyboard.press("Shift+Tab");
            await page.keyboard.press("Tab");  // a keyboard focus: the ring shows
            await page.waitForTimeout(100);
            await page.screenshot({ path: shotOf("update-focus") });
            await context.close();
        }
    }
} finally {
    await server.dispose();
    await browser.close();
}
console.log(`screenshots: ${out}`);
