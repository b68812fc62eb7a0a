// Screenshots of the leader board on a phone (360 x 740 at 3x) and in a desktop window (1280 x 800):
// the start screen with its DAILY and RANKS buttons, the pop-up with rows and the player's own row
// marked, a refused name in the name field, and the list scrolled to its end. Posts a few short
// games to the server first. Written to
// build/screenshots/<phone|desktop>-leaderboard-*.png; scripts/web-test.sh runs it after the tests.
//   QB_WEB_URL=http://127.0.0.1:8080/ node leaderboard-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { centre, findChain } from "./lib/boards.mjs";
import { DESKTOP, PHONE, launch, newContext, openGame, state, touchDrag, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { isRunning, objectRect, press, waitForSettled, STORE_PREFIX } from "./lib/game.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });

/// Plays `moves` merges by touch as `name`, ends the game and waits until the score is ranked.
async function playRanked(browser, screen, name, moves) {
    const context = await newContext(browser, screen);
    const page = await openGame(context, "?dev");
    await page.evaluate(([k, v]) => localStorage.setItem(k, "s:" + v), [STORE_PREFIX + "PlayerName", name]);
    await page.reload();
    await waitReady(page);  // the reloaded page's app, before its state is read
    await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
    await press(page, "PlayButton");
    let s = await waitForSettled(page);
    for (let i = 0; i < moves; ++i) {
        const chain = findChain(s, 2);
        if (!chain) break;
        const before = s.score;
        await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)));
        await waitForState(page, (t) => t.score > before && isRunning(t), "the merge");
        s = await waitForSettled(page);
    }
    await page.keyboard.press("e");
    try {
        await waitForState(page, (t) => t.leaderboard.outcome === "ranked", "the score ranked", 15000);
    } catch (e) {
        throw new Error("not ranked: " + JSON.stringify((await state(page)).leaderboard));
    }
    await page.reload();
    await waitReady(page);  // the reloaded page's app, before its state is read
    await waitForState(page, (t) => t.active.includes("StartScreen"), "the start screen");
    return { context, page };
}

const browser = await launch();
try {
    // Enough players that the list scrolls: ten and more rows.
    const players = [["Ann Lee", 6], ["Bo Li", 2], ["Cyd", 3], ["Dee Dee", 1], ["Eli 7", 2], ["Fay", 4], ["Gus", 1],
        ["Hal", 2], ["Ivy", 3], ["Jo Jo", 1], ["Kai", 2]];
    for (const [name, moves] of players) (await playRanked(browser, DESKTOP, name, moves)).context.close();
    for (const [label, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
        const { context, page } = await playRanked(browser, screen, label === "phone" ? "Phone Player" : "Desk 42", 4);
        await waitForStill(page, "the start screen to come in");
        await page.screenshot({ path: join(out, `${label}-leaderboard-start.png`) });
        await press(page, "LeaderboardButton");
        await waitForState(page, (t) => t.leaderboard.open && t.leaderboard.rows.length > 0, "the rows");
        await waitForStill(page, "the pop-up to grow in");
        await page.screenshot({ path: join(out, `${label}-leaderboard-popup.png`) });
        // A name typed into the field and refused, then the list scrolled to its last row.
        const field = page.getByRole("textbox", { name: "Your name on the leader board" });
        await field.fill("No-Dashes");
        await page.keyboard.press("Enter");
        await waitForState(page, (t) => t.leaderboard.status.startsWith("A name takes"), "the refusal");
        await waitForStill(page, "the status line");
        await page.screenshot({ path: join(out, `${label}-leaderboard-name.png`) });
        const list = await objectRect(page, "Rows");
        if (label === "phone") {
            const x = list.x + list.width / 2;
            await touchDrag(page, [[x, list.y + list.height * 0.9], [x, list.y + list.height * 0.1]]);
        } else {
            await page.mouse.move(list.x + list.width / 2, list.y + list.height / 2);
            await page.mouse.wheel(0, 400);
        }
        await waitForState(page, (t) => t.leaderboard.shown[0] > 1, "the list scrolled");
        await waitForStill(page, "the list");
        await page.screenshot({ path: join(out, `${label}-leaderboard-scrolled.png`) });
        await context.close();
    }
} finally {
    await browser.close();
}
