// How the page brings the engine up: its wasm is compiled from its whole bytes, off the main thread,
// whatever type the server gives the file; the labels' fonts are found with the page's first layout.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, before, describe, test } from "node:test";

import { launch, newContext, openGame, state } from "./lib/browser.mjs";

describe("engine start", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("the splash comes up when the wasm is sent without its type", async () => {
        const context = await newContext(browser);
        await context.route(/\.wasm$/, async (route) => {
            const response = await route.fetch();
            await route.fulfill({ response, headers: { ...response.headers(), "content-type": "application/octet-stream" } });
        });
        const page = await openGame(context, "", { scene: null });
        const s = await state(page);
        assert.equal(s.scene, "Splash");
        assert.ok(s.splash, "the splash's own state");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    // The page lays out a hidden sample of the canvas's label font so that the browser loads it before
    // the first frame measures text: a font list that drifts from the renderer's loads the wrong fonts.
    test("the page's hidden font sample is the canvas labels' font, regular and bold, and shows nothing", async () => {
        const source = readFileSync(new URL("../../src/ports/web/js/canvas-renderer.js", import.meta.url), "utf8");
        const family = source.match(/^const FONT_FAMILY = '([^']+)';$/m);
        assert.ok(family, "canvas-renderer.js names its FONT_FAMILY");
        const context = await newContext(browser);
        const page = await openGame(context, "", { scene: null });
        const sample = await page.evaluate(() => {
            const el = document.getElementById("label-fonts");
            const style = getComputedStyle(el), bold = getComputedStyle(el.querySelector("b"));
            const r = el.getBoundingClientRect();
            return {
                family: style.fontFamily, weights: [style.fontWeight, bold.fontWeight], visibility: style.visibility,
                hiddenFromReaders: el.getAttribute("aria-hidden"), takesTouches: el.contains(document.elementFromPoint(r.x + 5, r.y + 5)),
            };
        });
        assert.deepEqual(sample, {
            family: family[1], weights: ["400", "700"], visibility: "hidden", hiddenFromReaders: "true", takesTouches: false,
        });
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
