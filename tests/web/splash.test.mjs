// The app's first scene in the browser: the splash fills its bar and opens the tutorial on a first
// visit and the start screen once the tutorial is done; the consent dialog asks once, with Accept
// and Refuse alike, and the push registration's identifier is kept for later visits.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { launch, newContext, openGame, state, waitForState, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX, stored } from "./lib/game.mjs";

const SPLASH = { scene: null, consent: false };

async function buttonBoxes(page) {
    return page.evaluate(() => [...document.querySelectorAll("[data-dialog=consent] button")].map((b) => {
        const r = b.getBoundingClientRect();
        return { answer: b.dataset.answer, x: r.x, y: r.y, width: r.width, height: r.height };
    }));
}

describe("splash", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("a first visit shows the splash and the consent dialog, then the tutorial; later visits open the start screen", async () => {
        const context = await newContext(browser);
        const page = await openGame(context, "", SPLASH);
        const first = await state(page);
        assert.equal(first.scene, "Splash");
        assert.ok(first.splash.fill < 0.5, `the bar has just started: ${first.splash.fill}`);
        assert.ok(first.log.some((l) => l.text === "HousePush id : "), "a first run logs no identifier yet");

        await page.waitForSelector("[data-dialog=consent]", { timeout: 10000 });
        const boxes = await buttonBoxes(page);
        assert.deepEqual(boxes.map((b) => b.answer), ["accept", "refuse"]);
        const [accept, refuse] = boxes;
        const near = (a, b) => Math.abs(a - b) < 0.5;  // grid tracks round to sub-pixels
        assert.ok(near(accept.width, refuse.width), "the same width");
        assert.ok(near(accept.height, refuse.height), "the same height");
        assert.ok(near(accept.y, refuse.y), "on one row");
        assert.ok(accept.height >= 44, "a tap target");
        await waitForState(page, (s) => s.consent.shown, "the form on screen");
        await page.touchscreen.tap(refuse.x + refuse.width / 2, refuse.y + refuse.height / 2);
        await page.waitForSelector("[data-dialog=consent]", { state: "detached" });
        assert.equal(await stored(page, "ConsentAnswer"), "refused");

        const halfway = await waitForState(page, (s) => s.splash && s.splash.fill >= 0.5, "half the bar");
        assert.equal(halfway.scene, "Splash");
        assert.match(halfway.splash.text, /^Loading\.{0,3}$/);
        const tutorial = await waitForState(page, (s) => s.scene === "Tutorial", "the tutorial", 15000);
        assert.equal(tutorial.splash, null);
        const pushId = await stored(page, "PushUserId");
        assert.match(pushId, /^[0-9a-f-]{36}$/, "the server's identifier is kept");

        // The tutorial done: the next visit goes from the splash to the start screen, asking nothing.
        await page.evaluate((k) => localStorage.setItem(k, "i:1"), STORE_PREFIX + "Tutorial");
        await page.reload();
        await waitReady(page);
        const again = await state(page);
        assert.equal(again.scene, "Splash");
        assert.ok(again.log.some((l) => l.text === `HousePush id : ${pushId}`), "a later run logs the kept one");
        const home = await waitForState(page, (s) => s.scene === "NewGame" && s.active.includes("StartScreen"),
            "the start screen", 15000);
        assert.equal(home.consent.shown, false);
        assert.equal(await page.locator("[data-dialog=consent]").count(), 0, "no dialog at a later launch");
        assert.equal(await page.evaluate(() => Notification.permission), "default", "no permission was asked");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("a consent question still open when the splash ends stays one dialog, answered once", async () => {
        const context = await newContext(browser);
        const page = await openGame(context, "", SPLASH);
        await page.waitForSelector("[data-dialog=consent]", { timeout: 10000 });
        const next = await waitForState(page, (s) => s.scene === "Tutorial" && s.consent.shown, "the next scene's form",
            15000);
        assert.equal(next.consent.formLoaded, true);
        assert.equal(await page.locator("[data-dialog=consent]").count(), 1, "one dialog, not one per scene");
        await page.locator("[data-answer=accept]").tap();
        await waitForState(page, (s) => !s.consent.shown, "the answer reaching the scene's form");
        assert.equal(await page.locator("[data-dialog=consent]").count(), 0);
        assert.equal(await stored(page, "ConsentAnswer"), "accepted");
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
