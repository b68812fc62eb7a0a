// How the page brings the engine up: its wasm is compiled from its whole bytes, off the main thread,
// whatever type the server gives the file.
import assert from "node:assert/strict";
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
        // The offline copy's worker may still be fetching the wasm through the route as the page closes.
        await context.unrouteAll({ behavior: "ignoreErrors" });
        await context.close();
    });
});
