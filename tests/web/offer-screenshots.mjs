// Screenshots of the offers on a phone (360 x 740 at 3x) and in a desktop window (1280 x 800): the
// game-over screen with the coin offer and with the video offer, a rewarded video paying for a revive,
// the start screen's offers, the add-coin pop-up and its coin burst. Written to
// build/screenshots/<phone|desktop>-offer-*.png; scripts/web-test.sh runs it after the browser tests.
//   QB_WEB_URL=http://127.0.0.1:8080/ node offer-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { savedGame, testBoard } from "./lib/boards.mjs";
import { DESKTOP, PHONE, frames, launch, newContext, openGame, waitForPage, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { isRunning, press, waitForSettled, STORE_PREFIX } from "./lib/game.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });

/// The start screen with `coins` in the wallet and a saved game, the testing keys on; `play` goes on
/// into the game.
async function openWithCoins(browser, screen, coins, play = true) {
    const context = await newContext(browser, screen);
    const page = await openGame(context, "?dev");
    await page.evaluate(([pre, game, wallet]) => {
        localStorage.setItem(pre + "GameData", "s:" + game);
        localStorage.setItem(pre + "totalCoins", "i:" + wallet);
    }, [STORE_PREFIX, savedGame(testBoard(), 1234), coins]);
    await page.reload();
    await waitReady(page);
    await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
    if (play) {
        await press(page, "PlayButton");
        await waitForState(page, isRunning, "a running game");
        await waitForSettled(page);
    }
    return { context, page };
}

async function gameOver(page) {
    await page.keyboard.press("e");
    await waitForState(page, (s) => s.gameOver.offer !== null, "the game-over screen", 5000);
    await waitForStill(page, "its panel to pop in");
}

/// Waits for the rewarded video's reward, then closes the video.
async function watchToTheEnd(page, shot) {
    await page.waitForSelector(".qb-ad-layer", { timeout: 10000 });
    await waitForPage(page);
    await page.screenshot({ path: shot });
    await page.waitForFunction(() => document.querySelector(".qb-ad-countdown")?.textContent === "Reward earned!",
        null, { timeout: 15000 });
    await page.click(".qb-ad-close");
}

async function waitOnline(page) {
    await waitForState(page, (s) => s.ads && s.ads.loaded.rewarded, "a rewarded video to be ready", 15000);
}

const browser = await launch();
for (const [label, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
    const shot = (name) => join(out, `${label}-offer-${name}.png`);
    {
        const { context, page } = await openWithCoins(browser, screen, 80);
        await gameOver(page);
        await page.screenshot({ path: shot("gameover-coin") });
        await context.close();
    }
    {
        const { context, page } = await openWithCoins(browser, screen, 12);
        await waitOnline(page);
        await gameOver(page);
        await page.screenshot({ path: shot("gameover-video") });
        await press(page, "ReviveVideoButton");
        await watchToTheEnd(page, shot("revive-video"));
        await waitForState(page, (s) => s.gameState === "Running" && s.gameOver.offer === null, "the revive");
        await waitForStill(page, "the board to come back");
        await page.screenshot({ path: shot("revived") });
        await context.close();
    }
    {
        const { context, page } = await openWithCoins(browser, screen, 12, false);
        await waitOnline(page);
        await waitForStill(page, "the start screen to come in");
        await page.screenshot({ path: shot("start") });
        await waitOnline(page);
        await press(page, "AddCoinButton");
        await waitForState(page, (s) => s.active.includes("addCoinPopUp"), "the add-coin pop-up");
        await waitForStill(page, "the add-coin pop-up to pop in");
        await page.screenshot({ path: shot("add-coin") });
        await press(page, "WatchButton");
        await watchToTheEnd(page, shot("add-coin-video"));
        await waitForState(page, (s) => s.coinBurst > 0, "the coin burst");
        await page.waitForTimeout(450);  // on purpose: a moment of the burst, the coins grown
        await page.screenshot({ path: shot("coin-burst") });
        await page.waitForTimeout(700);  // on purpose: a later moment, the coins on their way
        await page.screenshot({ path: shot("coin-burst-flying") });
        await frames(page, 2);
        await context.close();
    }
}
await browser.close();
console.log(`offer screenshots: ${out}`);
