// The store stand-in page that RATE US and the forced update open: beside UPDATE a player rates the
// game with one to five stars and an optional text, which the page posts to the reviews endpoint and
// answers with a thank-you.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { PHONE, baseUrl, launch, newContext } from "./lib/browser.mjs";

describe("store page", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(() => browser.close());

    test("a rating is sent with its stars and text and thanked for", async () => {
        const context = await newContext(browser, PHONE);
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (e) => errors.push(String(e)));
        await page.goto(baseUrl() + "store/apps/details?id=com.quibrant.game");
        assert.ok(await page.isVisible("#update"), "UPDATE stays");

        // Without stars nothing is sent.
        const posts = [];
        page.on("request", (r) => r.url().endsWith("/api/reviews") && posts.push(r.postDataJSON()));
        await page.click("#send");
        assert.equal(await page.textContent("#rate-status"), "Choose from one to five stars.");
        assert.equal(posts.length, 0);

        // Every star is a target a finger can hit, and the chosen one lights those up to it.
        for (let i = 1; i <= 5; ++i) {
            const box = await page.locator(`label[for=star${i}]`).boundingBox();
            assert.ok(box.width >= 44 && box.height >= 44, `star ${i} is ${box.width} x ${box.height}`);
        }
        await page.click("label[for=star4]");
        const lit = await page.$$eval(".stars label", (ls) => ls.map((l) => l.classList.contains("on")));
        assert.deepEqual(lit, [true, true, true, true, false]);

        await page.fill("#review-text", "Relaxing, and the merges feel good.");
        const answer = page.waitForResponse((r) => r.url().endsWith("/api/reviews"));
        await page.click("#send");
        assert.equal((await answer).status(), 201);
        await page.waitForFunction(() => document.getElementById("rate-status").textContent.startsWith("Thank"));
        assert.equal(await page.textContent("#rate-status"), "Thank you for your rating!");
        assert.deepEqual(posts, [{ stars: 4, text: "Relaxing, and the merges feel good." }]);
        assert.equal(await page.locator(".stars").count(), 0, "the form gives way to the thanks");
        assert.deepEqual(errors, []);
        await context.close();
    });
});
