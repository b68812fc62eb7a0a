// Screenshots of the ads and the review dialog at a phone's and a desktop's size: the banner strip, the
// interstitial, the app-open ad, the rewarded overlay (counting down, and asking before the reward is
// given up), the forced-update screen and the review dialog. Written to build/screenshots/<screen>-ad-*.png;
// scripts/web-test.sh runs it after the browser tests.   QB_WEB_URL=http://127.0.0.1:8080/ node ad-screenshots.mjs
import { mkdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { adsLoaded, hideAndReturn, instrumentVisibility, playAndGoHome } from "./lib/ads.mjs";
import { DESKTOP, PHONE, answeredConsent, launch, newContext, openGame, waitForPage, waitForState, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX } from "./lib/game.mjs";
import { startServer } from "./lib/server.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });
const sdk = ["page-helpers.js", "ad-pictures.js", "web-ads.js", "overlays.js"]
    .map((f) => readFileSync(new URL(`../../src/ports/web/js/${f}`, import.meta.url), "utf8")).join("\n");

async function shot(page, name) {
    await waitForPage(page);  // fonts and the overlay's pictures
    await page.screenshot({ path: join(out, `${page.screenName}-ad-${name}.png`) });
}

async function open(browser, screen, name, url) {
    const context = await newContext(browser, screen);
    await context.addInitScript(instrumentVisibility);
    if (url) await answeredConsent(context);
    const page = url ? await context.newPage() : await openGame(context);
    if (url) {
        await page.goto(url + "?scene=NewGame&log");
        await waitReady(page);
    }
    page.screenName = name;
    return { context, page };
}

const browser = await launch();
try {
    for (const [name, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
        {
            const { context, page } = await open(browser, screen, name);
            await waitForState(page, adsLoaded, "the ads", 15000);
            await shot(page, "banner");
            await playAndGoHome(page);
            await waitForState(page, (s) => s.ads.showing === "interstitial", "the interstitial");
            await page.waitForSelector(".qb-ad-layer");  // the overlays' file comes with the first one
            await shot(page, "interstitial");
            await page.click(".qb-ad-close");
            await hideAndReturn(page);
            await hideAndReturn(page);
            await waitForState(page, (s) => s.ads.showing === "appOpen", "the app-open ad");
            await page.waitForSelector(".qb-ad-layer");
            await shot(page, "appopen");
            await page.click(".qb-ad-close");

            // The rewarded overlay of the page's SDK, shown here directly: no game screen offers a video yet.
            await page.evaluate(`(() => {
                ${sdk}
                const engine = { HEAPU8: new Uint8Array(1 << 16), _malloc: () => 0, _free: () => {},
                    _qb_ad_event: (id, kind) => kind === 0 && window.__shotAds.show(id) };
                window.__shotAds = houseAds(() => engine);
                window.__shotAds.load(1, 1, "house-rewarded-1");
            })()`);
            await page.waitForSelector(".qb-ad-countdown");
            // The countdown has counted its first second.
            const first = await page.textContent(".qb-ad-countdown");
            await page.waitForFunction((t) => document.querySelector(".qb-ad-countdown").textContent !== t, first);
            await shot(page, "rewarded");
            await page.click(".qb-ad-close");
            await shot(page, "rewarded-give-up");
            await context.close();
        }
        {
            // The third break of the installation asks for a review.
            const { context, page } = await open(browser, screen, name);
            await page.evaluate((k) => localStorage.setItem(k, "i:2"), STORE_PREFIX + "RateUsInt");
            await page.reload();
            await waitReady(page);
            await waitForState(page, adsLoaded, "the ads", 15000);
            await playAndGoHome(page);
            await page.waitForSelector('.qb-ad-layer[data-format="review"]');
            await shot(page, "review");
            await context.close();
        }
        {
            const server = await startServer();
            server.setAdRecord({ App_Version: "9.0" });
            const { context, page } = await open(browser, screen, name, server.url);
            await waitForState(page, (s) => s.ads.forceUpdate, "the forced-update screen", 15000);
            await shot(page, "force-update");
            await context.close();
            await server.dispose();
        }
    }
} finally {
    await browser.close();
}
console.log(`ad-screenshots: ${out}`);
