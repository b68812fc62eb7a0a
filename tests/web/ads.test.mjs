// The house ad network in the page: ads load with the server's configuration, an interstitial covers
// the game when it goes home and stops game time, an app-open ad comes back with the player, the
// rewarded overlay's countdown, the forced update and its way out through the store page, and a game
// that plays on without ads when the server is gone.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";

import { adsLoaded, hideAndReturn, instrumentVisibility, leaveGame, overlay, playAndGoHome } from "./lib/ads.mjs";
import { centre, index, savedGame, testBoard } from "./lib/boards.mjs";
import { answeredConsent, launch, newContext, openGame, state, touchDrag, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX, isRunning, press } from "./lib/game.mjs";
import { startServer } from "./lib/server.mjs";

async function openAt(context, url) {
    await answeredConsent(context);
    const page = await context.newPage();
    page.errors = [];
    page.on("console", (m) => m.type() === "error" && page.errors.push(m.text()));
    page.on("pageerror", (e) => page.errors.push(String(e)));
    await page.goto(url + "?scene=NewGame&log");
    await waitReady(page);
    return page;
}

describe("ads", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("the house ads load with the server's configuration and the banner has a strip of its own", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        const s = await waitForState(page, adsLoaded, "the four formats loaded", 15000);
        assert.deepEqual(s.ads.ids, { banner: "house-banner-1", interstitial: "house-interstitial-1",
            rewarded: "house-rewarded-1", appOpen: "house-appopen-1" });
        assert.equal(s.ads.forceUpdate, false);
        assert.ok(s.requests.some((r) => r.endsWith("/api/ad-config")), "the configuration was asked for");
        assert.ok(s.log.some((l) => l.text.startsWith("Interstitial ad loaded with response : ")));
        const boxes = await page.evaluate(() => {
            const banner = document.querySelector(".qb-ad-banner").getBoundingClientRect();
            const game = document.getElementById("game").getBoundingClientRect();
            return { bannerTop: banner.top, bannerHeight: banner.height, gameBottom: game.bottom };
        });
        assert.ok(boxes.bannerHeight > 30, "the strip is on the page");
        assert.ok(boxes.gameBottom <= boxes.bannerTop + 0.5, "the game stands above the strip, not under it");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    // The banner's own start is not held back by the consent question, but it is out of sight until the
    // answer: the dialog covers the whole screen, and the impression waits until the strip can be seen.
    test("while the consent dialog is open it covers the banner, whose impression waits for the answer", async () => {
        const context = await newContext(browser);
        const page = await openGame(context, "", { consent: false });
        await page.waitForSelector("[data-dialog=consent]", { timeout: 10000 });
        const loaded = await waitForState(page, (s) => s.ads && s.ads.banner === "shown", "the banner", 15000);
        await page.waitForSelector(".qb-ad-banner");
        await page.waitForTimeout(300);  // on purpose: a while in which an impression would have been recorded
        const seenLog = [...loaded.log, ...(await state(page)).log];
        const impression = (log) => log.some((l) => l.text === "Banner view recorded an impression.");
        assert.ok(!impression(seenLog), "no impression while the dialog covers the strip");
        const cover = await page.evaluate(() => {
            const strip = document.querySelector(".qb-ad-banner").getBoundingClientRect();
            const layer = document.querySelector("[data-dialog=consent]");
            const r = layer.getBoundingClientRect();
            const top = document.elementFromPoint(strip.left + strip.width / 2, strip.top + strip.height / 2);
            return { background: getComputedStyle(layer).backgroundColor, width: r.width, height: r.height,
                onTop: layer.contains(top) };
        });
        assert.equal(cover.background, "rgb(17, 21, 31)", "opaque: nothing shows through");
        assert.ok(cover.width >= 360 && cover.height >= 740, "the whole screen");
        assert.ok(cover.onTop, "a tap on the strip lands on the dialog");

        await page.click("[data-dialog=consent] [data-answer=accept]");
        const after = await waitForState(page, (s) => impression(s.log), "the banner's impression once seen");
        assert.equal(after.log.filter((l) => l.text === "Banner view recorded an impression.").length, 1);
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    // Held sideways the phone is asked to be turned, over everything: the banner under that request is
    // not counted as seen, and a full-screen ad does not open.
    test("a phone held sideways shows only the request to turn it, and no ad", async () => {
        const context = await browser.newContext({ viewport: { width: 740, height: 360 }, deviceScaleFactor: 2,
            hasTouch: true, isMobile: true });
        const page = await openGame(context);
        await waitForState(page, (s) => s.ads && s.ads.banner === "shown", "the banner", 15000);
        await page.waitForSelector(".qb-ad-banner", { state: "attached" });
        const top = await page.evaluate(() => {
            const strip = document.querySelector(".qb-ad-banner").getBoundingClientRect();
            const hit = document.elementFromPoint(strip.left + strip.width / 2, strip.top + strip.height / 2);
            return hit && hit.id;
        });
        assert.equal(top, "upright", "the request stands over the banner");
        const impression = (s) => s.log.some((l) => l.text === "Banner view recorded an impression.");
        await page.waitForTimeout(300);  // on purpose: a while in which an impression would have been recorded
        assert.ok(!impression(await state(page)), "no impression while it is covered");

        await page.setViewportSize({ width: 360, height: 740 });
        await waitForState(page, impression, "the impression once the phone is upright");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("going home from a game shows an interstitial, and game time stands still until it closes", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        await waitForState(page, adsLoaded, "the ads", 15000);
        await playAndGoHome(page);
        const shown = await waitForState(page, (s) => s.ads.showing === "interstitial", "the interstitial");
        assert.equal(shown.timeScale, 0);
        await page.waitForSelector(".qb-ad-layer");  // the overlays' file comes with the first one
        const layer = await overlay(page);
        assert.equal(layer.format, "interstitial");
        assert.ok(layer.width >= 359 && layer.height >= 739, "it covers the screen");
        await page.waitForTimeout(800);  // on purpose: the time stays frozen while time passes
        assert.equal((await state(page)).timeScale, 0, "still frozen while it is on screen");

        await page.click(".qb-ad-close");
        const closed = await waitForState(page, (s) => s.ads.showing === null, "the close");
        assert.equal(closed.timeScale, 1);
        assert.equal(await overlay(page), null);
        assert.ok(closed.log.some((l) => l.text === "Interstitial ad full screen content closed."));
        const stats = await page.evaluate(async () => (await fetch("/api/ads/stats")).json());
        const unit = stats.units.find((u) => u.unit === "house-interstitial-1");
        assert.ok(unit && unit.impressions >= 1, "the impression reached the server");
        await context.close();
    });

    test("an app-open ad comes with the second return to the page", async () => {
        const context = await newContext(browser);
        await context.addInitScript(instrumentVisibility);
        const page = await openGame(context);
        await waitForState(page, adsLoaded, "the ads", 15000);
        const first = await hideAndReturn(page);
        assert.equal(first.ads.showing, null, "not on the first return of the run");
        assert.equal(await overlay(page), null);
        await hideAndReturn(page);
        const second = await waitForState(page, (s) => s.ads.showing === "appOpen", "the app-open ad");
        assert.equal(second.timeScale, 1, "an app-open ad leaves the clock alone");
        await page.waitForSelector(".qb-ad-layer");
        assert.equal((await overlay(page)).format, "appOpen");
        await page.click(".qb-ad-close");
        await waitForState(page, (s) => s.ads.showing === null, "the close");
        await context.close();
    });

    test("a rewarded overlay counts down, asks before the reward is given up, and pays at its end", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        // The page's ad SDK itself, driven here with a stand-in engine that records what it is told.
        const sdk = ["page-helpers.js", "ad-pictures.js", "web-ads.js", "overlays.js"]
            .map((f) => readFileSync(new URL(`../../src/ports/web/js/${f}`, import.meta.url), "utf8")).join("\n");
        await page.evaluate(`(() => {
            ${sdk}
            const heap = new Uint8Array(1 << 16);
            window.__events = [];
            const engine = { HEAPU8: heap, _malloc: () => 0, _free: () => {},
                _qb_ad_event: (id, kind) => window.__events.push([id, kind]) };
            window.__ads = houseAds(() => engine);
        })()`);
        const events = () => page.evaluate(() => window.__events.map(([, k]) => k));
        await page.evaluate(() => window.__ads.load(1, 1, "house-rewarded-1"));
        await page.waitForFunction(() => window.__events.length > 0);
        assert.deepEqual(await events(), [0], "loaded");
        await page.evaluate(() => window.__ads.show(1));
        assert.equal((await overlay(page)).format, "rewarded");
        assert.match(await page.textContent(".qb-ad-countdown"), /Reward in \d s/);

        await page.click(".qb-ad-close");
        assert.match(await page.textContent(".qb-ad-confirm"), /Close the video\?/);
        await page.click("text=Keep watching");
        assert.equal(await page.$(".qb-ad-confirm"), null);
        await page.waitForFunction(() => window.__events.some(([, k]) => k === 7), null, { timeout: 9000 });
        assert.equal(await page.textContent(".qb-ad-countdown"), "Reward earned!");
        await page.click(".qb-ad-close");
        assert.deepEqual(await events(), [0, 2, 3, 7, 5], "loaded, opened, impression, rewarded, closed");
        assert.equal(await overlay(page), null);

        await page.evaluate(() => window.__ads.load(2, 1, "house-rewarded-1"));
        await page.waitForFunction(() => window.__events.filter(([id]) => id === 2).length > 0);
        await page.evaluate(() => window.__ads.show(2));
        await page.click(".qb-ad-close");
        await page.click("text=Close video");
        const second = await page.evaluate(() => window.__events.filter(([id]) => id === 2).map(([, k]) => k));
        assert.deepEqual(second, [0, 2, 3, 5], "given up: closed without a reward");
        await context.close();
    });

    test("the third break asks for a review in a dialog whose star posts it, and no interstitial follows", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        await page.evaluate((k) => localStorage.setItem(k, "i:2"), STORE_PREFIX + "RateUsInt");
        await page.reload();
        await waitReady(page);
        await waitForState(page, adsLoaded, "the ads", 15000);
        const posted = page.waitForResponse((r) => r.url().endsWith("/api/reviews") && r.request().method() === "POST");
        await playAndGoHome(page);
        await page.waitForSelector('.qb-ad-layer[data-format="review"]');
        await page.click('button[aria-label="4 stars"]');
        const response = await posted;
        assert.equal(response.status(), 201);
        assert.deepEqual(JSON.parse(response.request().postData()), { stars: 4, text: "" });
        await page.waitForSelector(".qb-ad-layer", { state: "detached" });
        // Home has come in, unless an ad stopped the game's time over it.
        await waitForStill(page, "the start screen to come in", (t) => t.ads.showing !== null);
        const s = await state(page);
        assert.equal(s.ads.showing, null, "the review took the interstitial's place");
        assert.ok(!s.log.some((l) => l.text.startsWith("No error ")), "the launch reported no error");
        assert.equal(await page.evaluate((k) => localStorage.getItem(k), STORE_PREFIX + "RateUsInt"), "i:3");
        await context.close();
    });

    test("a raised App_Version holds the game until the store page's UPDATE brings the served version", async () => {
        const server = await startServer();
        try {
            server.setAdRecord({ App_Version: "9.0" });
            const context = await newContext(browser);
            const page = await openAt(context, server.url);
            const held = await waitForState(page, (s) => s.ads.forceUpdate, "the forced-update screen", 15000);
            assert.equal(held.ads.internetConnected, true);
            await page.waitForTimeout(1500);  // on purpose: no ad loads while the screen holds the game
            const still = await state(page);
            assert.deepEqual(still.ads.loaded, { interstitial: false, rewarded: false, appOpen: false }, "no ad loads");
            assert.equal(still.ads.banner, "none");

            const storeOpens = context.waitForEvent("page");
            await press(page, "UpdateButton");
            const store = await storeOpens;
            await store.waitForLoadState();
            assert.match(store.url(), /\/store\/apps\/details\?id=com\.quibrant\.game$/);

            server.setAdRecord({ App_Version: undefined });  // the served build's own version again
            await store.click("text=UPDATE");
            await store.waitForURL(server.url, { timeout: 10000 });
            await waitReady(store);
            const back = await waitForState(store, adsLoaded, "the game with its ads", 15000);
            assert.equal(back.ads.forceUpdate, false);
            await context.close();
        } finally {
            await server.dispose();
        }
    });

    test("with the server stopped the game still starts and plays, and shows no ad", async () => {
        const server = await startServer();
        try {
            const context = await newContext(browser);
            const page = await openAt(context, server.url);
            await page.evaluate(() => navigator.serviceWorker.ready);
            await page.evaluate(([k, v]) => localStorage.setItem(k, v),
                [STORE_PREFIX + "GameData", "s:" + savedGame(testBoard(), 0)]);
            await page.reload();
            await waitReady(page);
            await server.stop();

            await page.reload();
            await waitReady(page);
            await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
            await press(page, "PlayButton");
            const running = await waitForState(page, isRunning, "the saved game");
            await touchDrag(page, [0, 1, 2].map((c) => centre(running.board[index(c, 0)].rect)));
            await waitForState(page, (s) => s.score === 8, "a merge");
            await leaveGame(page);
            const home = await waitForState(page, (s) => s.active.includes("StartScreen"), "home");
            await waitForStill(page, "home to come in", (t) => t.ads.showing !== null);
            const s = await state(page);
            assert.equal(s.ads.internetConnected, false);
            assert.equal(s.ads.showing, null);
            assert.equal(s.ads.banner, "none");
            assert.equal(s.timeScale, 1);
            assert.equal(await overlay(page), null);
            assert.equal(await page.$(".qb-ad-banner"), null);
            assert.ok(home.log.some((l) => l.text === "Interstitial ad is not ready yet. Re request load interstitial Ad"));
            await context.close();
        } finally {
            await server.dispose();
        }
    });
});
