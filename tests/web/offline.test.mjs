// The installed app: after one visit online the service worker holds the whole build, so the game
// starts and plays with the network gone.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, index, testBoard } from "./lib/boards.mjs";
import { launch, newContext, openGame, touchDrag, waitForState, waitReady } from "./lib/browser.mjs";
import { isRunning, openWithBoard, press } from "./lib/game.mjs";

describe("offline", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("after one online visit the game starts and plays offline", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        await page.evaluate(() => navigator.serviceWorker.ready);
        // The worker takes over on the next visit.
        await page.reload();
        await waitReady(page);
        assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller), "the page is controlled");

        await context.setOffline(true);
        await page.reload();
        await waitReady(page);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen, offline");
        await press(page, "PlayButton");
        const running = await waitForState(page, isRunning, "the saved game, offline");
        await touchDrag(page, [0, 1, 2].map((c) => centre(running.board[index(c, 0)].rect)));
        await waitForState(page, (s) => s.score === 8, "a merge, offline");
        // The overlays' file, which the page loads only when an overlay first opens, is there too.
        const overlays = await page.evaluate(() => new Promise((resolve) => {
            const script = document.createElement("script");
            script.src = document.querySelector("script[data-overlays]").dataset.overlays;
            script.onload = () => resolve(typeof self.quibrantOverlays);
            script.onerror = () => resolve("not loaded");
            document.head.append(script);
        }));
        assert.equal(overlays, "function", "the overlays load offline");
        await context.close();
    });

    test("the manifest makes the game installable", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        const manifest = await page.evaluate(async () => {
            const link = document.querySelector('link[rel="manifest"]');
            return (await fetch(link.href)).json();
        });
        assert.equal(manifest.name, "Quibrant");
        assert.equal(manifest.display, "standalone");
        for (const size of ["192x192", "512x512"]) {
            const icon = manifest.icons.find((i) => i.sizes === size);
            assert.ok(icon, `an icon of ${size}`);
            const ok = await page.evaluate(async (src) => {
                const img = new Image();
                img.src = src;
                await img.decode();
                return img.naturalWidth;
            }, icon.src);
            assert.equal(`${ok}x${ok}`, size);
        }
        assert.ok(manifest.icons.some((i) => i.purpose === "maskable"));
        await context.close();
    });
});
