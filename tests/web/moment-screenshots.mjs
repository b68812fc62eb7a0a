// Screenshots of moments in play, each on a phone (360 x 740) and a desktop window (1280 x 800): the
// congratulation after a chain of eight, a coin burst during a game, the game-over screen closing
// after a paid revive, the store page's rating section, a phone held sideways, and the forced-update
// screen. Written to build/screenshots/{phone,desktop}-moment-*.png; scripts/web-test.sh runs it after
// the browser tests.   QB_WEB_URL=http://127.0.0.1:8080/ node moment-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { centre, index } from "./lib/boards.mjs";
import { DESKTOP, PHONE, answeredConsent, baseUrl, launch, newContext, openGame, touchDrag, waitForState,
    waitForStill, waitReady } from "./lib/browser.mjs";
import { isRunning, press, waitForSettled, STORE_PREFIX } from "./lib/game.mjs";
import { startServer } from "./lib/server.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });
const only = process.argv[2];  // one moment by name, when given
const C = 5, R = 8;
const base = (c, r) => 2 ** (1 + ((r * 2 + c * 3) % 7));
function board(fn) {
    const blockValue = [];
    for (let c = 0; c < C; ++c) for (let r = 0; r < R; ++r) blockValue.push(fn(c, r));
    blockValue[index(4, 7)] = { ...blockValue[index(4, 6)] };  // a spare move
    return blockValue;
}
async function open(browser, screen, prefs, blockValue, path = "") {
    const context = await newContext(browser, screen);
    const page = await openGame(context, path);
    const entries = Object.entries({ Tutorial: 1, ...prefs });
    if (blockValue) entries.push(["GameData", JSON.stringify({ cScore: 120, blockValue })]);
    await page.evaluate(([pre, list]) => {
        for (const [k, v] of list) localStorage.setItem(pre + k, typeof v === "number" ? "i:" + v : "s:" + v);
    }, [STORE_PREFIX, entries]);
    await page.reload();
    await waitReady(page);
    await waitForState(page, (s) => s.active.includes("StartScreen"), "start");
    return { context, page };
}
async function play(page) {
    await press(page, "PlayButton");
    await waitForState(page, isRunning, "running");
    return waitForSettled(page);
}
const cellsCentre = (s, cells) => cells.map(([c, r]) => centre(s.board[index(c, r)].rect));

const moments = {
    // A chain of eight up the first column: 2, 2, 4 ... 128 make 256, a new highest number.
    async congratulation(browser, screen, name) {
        const bv = board((c, r) => ({ number: base(c, r), coin: false }));
        [2, 2, 4, 8, 16, 32, 64, 128].forEach((n, r) => (bv[index(0, r)] = { number: n, coin: false }));
        const { context, page } = await open(browser, screen, {}, bv);
        const s = await play(page);
        await touchDrag(page, cellsCentre(s, [0, 1, 2, 3, 4, 5, 6, 7].map((r) => [0, r])));
        // On purpose: a moment of the celebration. Falls and refills run all the time the panel shows,
        // so nothing is still before it closes.
        await page.waitForTimeout(700);
        await page.screenshot({ path: `${out}/${name}-moment-congratulation.png` });
        await context.close();
    },
    // The makers' Space key mid-game: ten coins fly to the game's own coin counter.
    async coins(browser, screen, name) {
        const bv = board((c, r) => ({ number: base(c, r), coin: false }));
        const { context, page } = await open(browser, screen, { totalCoins: 30 }, bv, "?dev");
        await play(page);
        await page.keyboard.press("Space");
        await page.waitForTimeout(1250);  // on purpose: a moment of the coins' flight
        await page.screenshot({ path: `${out}/${name}-moment-coins.png` });
        await context.close();
    },
    // A paid revive: the game-over screen closes over the board back in play.
    async gameover(browser, screen, name) {
        const bv = board((c, r) => ({ number: base(c, r), coin: false }));
        const { context, page } = await open(browser, screen, { totalCoins: 120 }, bv, "?dev");
        await play(page);
        await page.keyboard.press("e");
        await waitForState(page, (s) => s.active.includes("GameOverScreen"), "the game-over screen", 15000);
        await waitForStill(page, "the game-over screen to pop in");
        await page.screenshot({ path: `${out}/${name}-moment-gameover.png` });
        await press(page, "ReviveCoinButton");
        await page.waitForTimeout(150);  // on purpose: a moment of the screen closing
        await page.screenshot({ path: `${out}/${name}-moment-gameover-closing.png` });
        await context.close();
    },
    // The store page that RATE US opens, four stars chosen, then its thanks.
    async store(browser, screen, name) {
        const context = await newContext(browser, screen);
        const page = await context.newPage();
        await page.goto(baseUrl() + "store/apps/details?id=com.quibrant.game");
        await page.click("label[for=star4]");
        await page.fill("#review-text", "Relaxing, and the merges feel good.");
        await page.screenshot({ path: `${out}/${name}-moment-store.png`, fullPage: true });
        await page.click("#send");
        await page.waitForFunction(() => document.getElementById("rate-status").textContent.startsWith("Thank"));
        await page.screenshot({ path: `${out}/${name}-moment-store-thanks.png`, fullPage: true });
        await context.close();
    },
    // A phone held sideways asks to be turned over everything; a desktop window keeps its column.
    async landscape(browser, screen, name) {
        const sideways = screen === PHONE
            ? { viewport: { width: 740, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true }
            : { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };
        const context = await browser.newContext(sideways);
        const page = await openGame(context);
        await waitForState(page, (s) => s.ads && s.ads.banner === "shown", "the banner", 15000);
        await waitForStill(page, "the start screen to come in");
        await page.screenshot({ path: `${out}/${name}-moment-landscape.png` });
        await context.close();
    },
    // A server naming a newer version: the card holds the splash.
    async update(browser, screen, name) {
        const server = await startServer();
        try {
            server.setAdRecord({ App_Version: "9.0" });
            const context = await newContext(browser, screen);
            await answeredConsent(context);
            const page = await context.newPage();
            await page.goto(server.url + "?log");
            await waitReady(page);
            await waitForState(page, (s) => s.ads.forceUpdate, "the forced-update screen", 15000);
            await waitForStill(page, "the forced-update screen to come in");
            await page.screenshot({ path: `${out}/${name}-moment-update.png` });
            await context.close();
        } finally {
            await server.dispose();
        }
    },
};

const browser = await launch();
for (const [screen, name] of [[PHONE, "phone"], [DESKTOP, "desktop"]])
    for (const [moment, shoot] of Object.entries(moments)) if (!only || only === moment) await shoot(browser, screen, name);
await browser.close();
console.log(`moment screenshots: ${out}`);
