// Screenshots of every tutorial step with its hand mid-demonstration, on a phone (360 x 740) and in a
// desktop window (1280 x 800), each step then played by the hand's own path. Written to
// build/screenshots/{phone,desktop}-tutorial-<step>.png.
//   QB_WEB_URL=http://127.0.0.1:8080/ node tutorial-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { DESKTOP, PHONE, launch, newContext, openGame, waitForState, waitForStill } from "./lib/browser.mjs";
import { playStep } from "./lib/tutorial.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });

const browser = await launch();
for (const [name, screen] of [["phone", PHONE], ["desktop", DESKTOP]]) {
    const context = await newContext(browser, screen);
    const page = await openGame(context, "?scene=Tutorial");
    for (let step = 1; ; ++step) {
        const s = await waitForState(page, (t) => t.tutorial && t.tutorial.checkPlay, `step ${step}`);
        await page.waitForTimeout(1100);  // on purpose: a moment of the hand, pressed and on its way
        await page.screenshot({ path: `${out}/${name}-tutorial-${step}.png` });
        await playStep(page, step, screen === PHONE);
        if (s.tutorial.stepsLeft === 0) break;
        await waitForState(page, (t) => t.tutorial && !t.tutorial.checkPlay, `step ${step} merged`);
    }
    await waitForState(page, (t) => t.scene === "NewGame", "the game after the tutorial");
    await waitForStill(page, "the game to come in");
    await page.screenshot({ path: `${out}/${name}-tutorial-after.png` });
    if (page.errors.length) throw new Error(page.errors.join("\n"));
    await context.close();
}
await browser.close();
