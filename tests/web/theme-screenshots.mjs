// Screenshots of the themes on a phone (360 x 740 at 3x) and in a desktop window (1280 x 800): every
// theme's start screen and board, the theme pop-up and the settings pop-up. Written to
// build/screenshots/<phone|desktop>-theme-*.png; scripts/web-test.sh runs it after the browser tests.
//   QB_WEB_URL=http://127.0.0.1:8080/ node theme-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { savedGame, testBoard } from "./lib/boards.mjs";
import { DESKTOP, PHONE, launch, newContext, openGame, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { isRunning, press, waitForSettled, STORE_PREFIX } from "./lib/game.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });
const THEMES = 6;

/// The start screen with theme `theme` current, themes 0 to `owned` unlocked, 300 coins and a game.
async function openThemed(context, theme, owned = theme) {
    const page = await openGame(context);
    await page.evaluate(([pre, game, t, o]) => {
        localStorage.setItem(pre + "GameData", "s:" + game);
        localStorage.setItem(pre + "totalCoins", "i:300");
        localStorage.setItem(pre + "Theme", "i:" + t);
        for (let i = 0; i <= o; ++i) localStorage.setItem(pre + "BG" + i, "i:1");
    }, [STORE_PREFIX, savedGame(testBoard(), 1234), theme, owned]);
    await page.reload();
    await waitReady(page);
    await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
    await waitForStill(page, "the start screen to come in");
    return page;
}

/// Presses a button until `test` holds: one run of all the browser tests and screenshots on a loaded
/// machine saw a tap on PLAY go unanswered. A picture, not a test: the press is tried again.
async function pressUntil(page, name, test, what) {
    for (let attempt = 0; ; ++attempt) {
        await press(page, name);
        try {
            return await waitForState(page, test, what, 3000);
        } catch (e) {
            if (attempt === 2) throw e;
        }
    }
}

const browser = await launch();
for (const [label, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
    const shot = (name) => join(out, `${label}-theme-${name}.png`);
    for (let t = 0; t < THEMES; ++t) {
        const context = await newContext(browser, screen);
        const page = await openThemed(context, t);
        await page.screenshot({ path: shot(`${t}-start`) });
        await pressUntil(page, "PlayButton", isRunning, "a running game");
        await waitForSettled(page);
        await page.screenshot({ path: shot(`${t}-board`) });
        await context.close();
    }
    const context = await newContext(browser, screen);
    const page = await openThemed(context, 2, 2);
    await pressUntil(page, "ThemesButton", (s) => s.active.includes("themePopUp"), "the theme pop-up");
    await waitForStill(page, "every entry to pop in");
    await page.screenshot({ path: shot("popup") });
    await press(page, "CloseButton");
    await waitForState(page, (s) => !s.active.includes("themePopUp"), "the theme pop-up to close");
    await waitForStill(page, "the theme pop-up to close");
    await pressUntil(page, "SettingsButton", (s) => s.active.includes("settingPopUp"), "the settings pop-up");
    await waitForStill(page, "the settings pop-up to pop in");
    await page.screenshot({ path: shot("settings") });
    await context.close();
}
await browser.close();
console.log("theme screenshots: " + out);
