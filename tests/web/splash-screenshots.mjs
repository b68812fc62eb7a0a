// Screenshots of the splash screen (its bar part-way) and of the consent dialog over it, at a phone's
// and a desktop's size. Written to build/screenshots/<screen>-splash*.png; scripts/web-test.sh runs it
// after the browser tests.   QB_WEB_URL=http://127.0.0.1:8080/ node splash-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { DESKTOP, PHONE, launch, newContext, openGame, waitForPage, waitForState } from "./lib/browser.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });

const browser = await launch();
try {
    for (const [name, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
        {
            const context = await newContext(browser, screen);
            const page = await openGame(context, "", { scene: null });
            await waitForState(page, (s) => s.splash && s.splash.fill >= 0.4, "the bar part-way");
            await page.screenshot({ path: join(out, `${name}-splash.png`) });
            await context.close();
        }
        {
            const context = await newContext(browser, screen);
            const page = await openGame(context, "", { scene: null, consent: false });
            await page.waitForSelector("[data-dialog=consent]");
            await waitForPage(page);
            await page.screenshot({ path: join(out, `${name}-splash-consent.png`) });
            await context.close();
        }
    }
} finally {
    await browser.close();
}
