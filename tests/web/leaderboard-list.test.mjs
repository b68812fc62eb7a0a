// The leader-board pop-up in the browser with a full board: the name is typed into the pop-up's own
// field (a real input over it) and shows in the player's row, here and on the server; all 100 rows
// scroll into view with the wheel and a drag, cut off at the list's edges, and the page's layer
// lists every row for a screen reader.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { DESKTOP, frames, launch, newContext, openGame, state, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { objectRect, press, stored, STORE_PREFIX } from "./lib/game.mjs";
import { startServer } from "./lib/server.mjs";

const DEVICE = "dev-1060-webtest";  // between the others: ties go by time, then by id
const inside = (r, box) => r.y >= box.y - 1 && r.y + r.height <= box.y + box.height + 1;

describe("leader-board list and name field", () => {
    let browser, server;
    before(async () => {
        browser = await launch();
        server = await startServer(["--write-burst", "300"]);
        process.env.QB_WEB_URL = server.url;
    });
    after(async () => {
        if (browser) await browser.close();
        if (server) await server.dispose();
    });

    test("a name typed in the field shows in the rows, and row 100 of a full board scrolls into view", async () => {
        const context = await newContext(browser, DESKTOP);
        const page = await openGame(context);
        await page.evaluate(([k, v]) => localStorage.setItem(k, "s:" + v), [STORE_PREFIX + "DeviceId", DEVICE]);
        await page.reload();
        await waitReady(page);  // the reloaded page's app, before its state is read
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await press(page, "PlayButton");
        await waitForState(page, (s) => s.gameState === "Running", "a game");
        // The new game's record (no move yet) stands in for 100 players' games; this device is the 60th.
        const record = JSON.parse(await stored(page, "GameRecord"));
        const statuses = await page.evaluate(async ([rec, me]) => {
            const out = [];
            for (let i = 1; i <= 100; ++i) {
                const own = i === 60;
                const r = await fetch("/api/scores", {
                    method: "POST", headers: { "Content-Type": "application/json" },
                    body: JSON.stringify({ name: own ? "" : "Seed " + i, deviceId: own ? me : "dev-" + (1000 + i), record: rec }),
                });
                out.push(r.status);
            }
            return out;
        }, [record, DEVICE]);
        assert.deepEqual([...new Set(statuses)], [201]);

        await page.reload();
        await waitReady(page);  // the reloaded page's app, before its state is read
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await press(page, "LeaderboardButton");
        let s = await waitForState(page, (t) => t.leaderboard.open && t.leaderboard.rows.length === 100, "100 rows");
        await waitForStill(page, "the pop-up to grow in");
        assert.equal(s.leaderboard.rows[59].name, "Player" + DEVICE.slice(0, 4));
        assert.deepEqual(s.leaderboard.shown, [1, 9]);

        // The field: a real input where the game draws it, labelled, at least 44 px tall.
        const field = page.getByRole("textbox", { name: "Your name on the leader board" });
        const drawn = await objectRect(page, "NameField");
        let box = null;
        for (let i = 0; i < 40; ++i) {  // the layer is described again once the pop-up has grown in
            box = await field.boundingBox();
            if (box && Math.abs(box.x - drawn.x) < 2 && Math.abs(box.y - drawn.y) < 2 && Math.abs(box.width - drawn.width) < 2) break;
            await page.waitForTimeout(50);
        }
        assert.ok(Math.abs(box.x - drawn.x) < 2 && Math.abs(box.y - drawn.y) < 2, JSON.stringify([box, drawn]));
        assert.ok(box.height >= 44, `field ${box.height} px tall`);
        assert.equal(await field.getAttribute("placeholder"), "Player" + DEVICE.slice(0, 4), "the name shown until one is given");
        await field.click();
        await page.keyboard.type("ab");
        await page.keyboard.press("Enter");
        s = await waitForState(page, (t) => t.leaderboard.status === "A name needs at least 3 characters.", "the refusal");
        assert.equal(s.leaderboard.field, "ab");
        await field.fill("Web Tester and more");
        assert.equal(await field.inputValue(), "Web Tester and m", "maxlength 16");
        await field.fill("Web Tester");
        await page.keyboard.press("Enter");
        s = await waitForState(page, (t) => t.leaderboard.name === "Web Tester", "the name saved");
        assert.equal(s.active.includes("LeaderboardPopUp"), true, "typing played no game keys");
        // The server renamed the device's row.
        for (let i = 0; ; ++i) {
            const rows = await page.evaluate(async () => (await (await fetch("/api/leaderboard?board=classic&period=all")).json()).rows);
            if (rows[59].name === "Web Tester") break;
            assert.ok(i < 50, "the rename reached the server");
            await page.waitForTimeout(100);
        }
        for (let i = 0; (await stored(page, "NameUnsent")) !== "0"; ++i) {  // the answer is taken in
            assert.ok(i < 50, "the rename was answered");
            await page.waitForTimeout(100);
        }

        // The wheel over the list, down to the last row; it is drawn inside the list and nothing below it.
        const list = await objectRect(page, "Rows");
        await page.mouse.move(list.x + list.width / 2, list.y + list.height / 2);
        for (let i = 0; i < 40 && (await state(page)).leaderboard.shown[1] < 100; ++i) {
            await page.mouse.wheel(0, 200);
            await page.waitForTimeout(50);
        }
        s = await state(page);
        assert.deepEqual(s.leaderboard.shown, [92, 100]);
        const last = await objectRect(page, "Row99");
        assert.ok(last && inside(last, list), JSON.stringify([last, list]));
        assert.equal(await objectRect(page, "Row0"), null, "rows out of view are not drawn");

        // A drag on the list moves the rows with the pointer: back up by a few rows.
        const x = list.x + list.width / 2, y = list.y + list.height * 0.2;
        await page.mouse.move(x, y);
        await page.mouse.down();
        for (let i = 1; i <= 6; ++i) {
            await page.mouse.move(x, y + list.height * 0.1 * i);
            await frames(page, 1);
        }
        await page.mouse.up();
        s = await waitForState(page, (t) => t.leaderboard.shown[1] < 100, "the drag");
        assert.ok(s.leaderboard.shown[0] < 92 && s.leaderboard.shown[0] > 80, JSON.stringify(s.leaderboard.shown));

        // Every row is in the page's layer, in order, for a screen reader.
        const rows = await page.evaluate(() => [...document.querySelectorAll(".qb-access .qb-row")].map((e) => e.textContent));
        assert.equal(rows.length, 100);
        assert.equal(rows[0], "1, Seed 1, 0");
        assert.equal(rows[59], "60, Web Tester, 0");
        assert.equal(rows[99], "100, Seed 100, 0");
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
