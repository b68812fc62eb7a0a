// Themes and music in the browser: a theme bought on the theme pop-up is still there after a reload,
// and the music starts with the first touch and stops and starts again with its switch.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch, newContext, openGame, state, tap, waitForState, waitForStill } from "./lib/browser.mjs";
import { press, stored, STORE_PREFIX } from "./lib/game.mjs";

const audio = (page) => page.evaluate(() => window.quibrant.audio());

/// Waits until `check` holds for the page's audio report.
async function waitForAudio(page, check, what, timeout = 10000) {
    const until = Date.now() + timeout;
    for (;;) {
        const a = await audio(page);
        if (check(a)) return a;
        if (Date.now() > until) assert.fail(`${what}: ${JSON.stringify(a)}`);
        await page.waitForTimeout(50);  // the poll's interval, not a wait for the game
    }
}

describe("themes and music", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("a theme bought with coins is still bought and current after a reload", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        await page.evaluate((pre) => localStorage.setItem(pre + "totalCoins", "i:130"), STORE_PREFIX);
        await page.reload();
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await press(page, "ThemesButton");
        await waitForState(page, (s) => s.active.includes("themePopUp"), "the theme pop-up");
        await waitForStill(page, "the entries to pop in");
        await press(page, "ThemeItem1");
        const bought = await waitForState(page, (s) => s.theme.current === 1, "theme 1 to be current");
        assert.equal(bought.wallet, 30);
        assert.equal(await stored(page, "BG1"), "1");

        await page.reload();
        const s = await waitForState(page, (x) => x.active.includes("StartScreen"), "the start screen again");
        assert.equal(s.theme.current, 1);
        assert.equal(s.wallet, 30);
        await press(page, "ThemesButton");
        const list = await waitForState(page, (x) => x.theme.items.length === 6 && x.active.includes("themePopUp"), "the list");
        await waitForStill(page, "the entries to pop in");
        const again = await state(page);
        const item = again.theme.items.find((i) => i.index === 1);
        assert.ok(item.unlocked && !item.lockShown && !item.selectShown, JSON.stringify(item));
        assert.ok(list.theme.items.find((i) => i.index === 0).selectShown, "theme 0 offers itself again");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("the music waits for the first touch and follows its switch", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        const first = await state(page);
        assert.equal(first.music.playing, true, "the game has started its music");
        let a = await audio(page);
        assert.equal(a.loops, 0, "nothing sounds before a gesture");
        assert.equal(a.waiting, 1, "the music waits for it");

        const title = await page.evaluate(() => window.quibrant.objectRect("Title"));
        await tap(page, [title.x + title.width / 2, title.y + title.height / 2]);
        await waitForAudio(page, (a) => a.loops === 1 && a.context === "running", "the music after the first touch");

        await press(page, "SettingsButton");
        await waitForState(page, (s) => s.active.includes("settingPopUp"), "the settings pop-up");
        await waitForStill(page, "the settings pop-up to pop in");
        await press(page, "MusicToggle");
        const off = await waitForState(page, (s) => !s.settings.music, "the music switched off");
        assert.equal(off.music.playing, false);
        assert.equal(off.settings.toggles.music, false);
        await waitForAudio(page, (a) => a.loops === 0, "silence once switched off");
        assert.equal(await stored(page, "Music"), "0");

        await press(page, "MusicToggle");
        await waitForState(page, (s) => s.settings.music && s.music.playing, "the music switched on");
        await waitForAudio(page, (a) => a.loops === 1, "the music again");
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
