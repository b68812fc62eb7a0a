// The leader board in the browser: a short game played by touch is posted at game over, replayed by
// the server and ranked; the pop-up shows it as the player's own row; and the record the wasm game
// kept verifies to the same score when posted again.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, findChain } from "./lib/boards.mjs";
import { launch, newContext, openGame, state, touchDrag, waitForState } from "./lib/browser.mjs";
import { isRunning, press, stored, waitForSettled, STORE_PREFIX } from "./lib/game.mjs";
import { startServer } from "./lib/server.mjs";

describe("leader board", () => {
    let browser, server;
    before(async () => {
        browser = await launch();
        server = await startServer();
        process.env.QB_WEB_URL = server.url;
    });
    after(async () => {
        if (browser) await browser.close();
        if (server) await server.stop();
    });

    test("a game played by touch is replayed, ranked and shown as the player's own row", async () => {
        const context = await newContext(browser);
        const page = await openGame(context, "?dev");
        await page.evaluate((k) => localStorage.setItem(k, "s:Tester"), STORE_PREFIX + "PlayerName");
        await page.reload();
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await press(page, "PlayButton");
        let s = await waitForSettled(page);
        for (let i = 0; i < 4; ++i) {
            const chain = findChain(s, 2);
            assert.ok(chain, "a move is left");
            const before = s.score;
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)));
            await waitForState(page, (t) => t.score > before && isRunning(t), "the merge");
            s = await waitForSettled(page);
        }
        const score = s.score;
        await page.keyboard.press("e");  // the makers' key ends the game here
        s = await waitForState(page, (t) => t.leaderboard.outcome === "ranked", "the score ranked", 15000);
        assert.equal(s.leaderboard.queued, 0);
        const record = JSON.parse(await stored(page, "GameRecord"));
        assert.equal(record.events.length, 4);
        assert.ok(record.events.every((e) => e.chain && e.chain.length === 2));

        // The pop-up from the start screen: the player's row, named, with the replay's score.
        await page.reload();  // a new run of the app, on its start screen
        await waitForState(page, (t) => t.active.includes("StartScreen"), "the start screen");
        await press(page, "LeaderboardButton");
        s = await waitForState(page, (t) => t.leaderboard.open && t.leaderboard.rows.length > 0, "the rows");
        assert.equal(s.leaderboard.you.name, "Tester");
        assert.equal(s.leaderboard.you.score, score);
        assert.equal(s.leaderboard.you.rank, s.leaderboard.rows.find((r) => r.name === "Tester").rank);
        assert.ok(s.active.includes("LeaderboardPopUp"));

        // The wasm game's record, posted by another device, verifies to the same figures.
        const answer = await page.evaluate(async (rec) => {
            const r = await fetch("/api/scores", {
                method: "POST",
                headers: { "Content-Type": "application/json" },
                body: JSON.stringify({ name: "", deviceId: "browser-check-0001", record: rec }),
            });
            return { status: r.status, body: await r.json() };
        }, record);
        assert.equal(answer.status, 201, JSON.stringify(answer.body));
        assert.equal(answer.body.score, score);
        assert.equal(answer.body.moves, 4);
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("offline the pop-up and DAILY say they need a connection", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await context.setOffline(true);
        await press(page, "DailyButton");
        await waitForState(page, (s) => s.toast.text === "The daily board needs an internet connection!", "the toast");
        await press(page, "LeaderboardButton");
        const s = await waitForState(page, (t) => t.leaderboard.open && !t.leaderboard.status.startsWith("Loading"),
            "the pop-up");
        assert.equal(s.leaderboard.status, "No internet connection! The leader board needs a connection.");
        await context.close();
    });
});
