// The page's preference store reads localStorage key by key: a value it cannot read is moved, exactly
// as stored, to its key + "_unreadable" and reads as unset, and every other key keeps its value. A
// write the browser refused is made again the next time the value is set, changed or not. Writes wait
// for an idle moment of the page, and are made at once when the page is left, frozen or hidden, or its
// state is read; a write made outside a frame goes out at once.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, findChain, index, numbersOf, savedGame, testBoard } from "./lib/boards.mjs";
import { launch, newContext, openGame, state, touchDrag, waitForState, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX, isRunning, openWithBoard, press, stored, waitForSaved, waitForSettled } from "./lib/game.mjs";

const BADGES = JSON.stringify({ badgeBlockDatas: [{ number: 1024, date: "2026-12-20 00:00:00" }] });
// The player's progress, as the game stores it.
const PROGRESS = {
    BestScore_lowBits: "i:5120",
    BestScore_highBits: "i:0",
    totalCoins: "i:130",
    BadgeData: "s:" + BADGES,
    GameData: "s:" + savedGame(testBoard(), 40),
};

// Keys and values as pieces: a number is one UTF-16 code unit. Lone surrogates are made inside the
// page, since the test's channel to the browser would turn them into U+FFFD on the way.
const DAMAGES = [
    { name: "half a surrogate pair in a value", key: ["Note"], value: ["s:note ", 0xd83d] },
    { name: "a lone low surrogate in a key", key: ["Odd", 0xdc00], value: ["s:hi"] },
    { name: "a value of no kind", key: ["RateUsInt"], value: ["x:3"] },
    { name: "an integer beyond 32 bits", key: ["Music"], value: ["i:99999999999"] },
];

/// Sets the damaged key and the progress, reloads, and reports what the store holds as booleans
/// (strings with lone surrogates cannot be returned whole).
async function bootWith(page, damage) {
    await page.evaluate(([pre, progress, d]) => {
        const text = (pieces) => pieces.map((p) => (typeof p === "number" ? String.fromCharCode(p) : p)).join("");
        for (const [k, v] of Object.entries(progress)) localStorage.setItem(pre + k, v);
        localStorage.setItem(pre + text(d.key), text(d.value));
    }, [STORE_PREFIX, PROGRESS, damage]);
    await page.reload();
    await waitReady(page);
}

function storeReport(page, damage) {
    return page.evaluate(([pre, progress, d]) => {
        const text = (pieces) => pieces.map((p) => (typeof p === "number" ? String.fromCharCode(p) : p)).join("");
        const key = pre + text(d.key);
        const keys = [];
        for (let i = 0; i < localStorage.length; ++i) keys.push(localStorage.key(i));
        return {
            damagedKeyGone: localStorage.getItem(key) === null,
            keptUnchanged: localStorage.getItem(key + "_unreadable") === text(d.value),
            keptOnce: !keys.some((k) => k.endsWith("_unreadable_unreadable")),
            progress: Object.fromEntries(Object.keys(progress).map((k) => [k, localStorage.getItem(pre + k)])),
        };
    }, [STORE_PREFIX, PROGRESS, damage]);
}

describe("the page's preference store", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    for (const damage of DAMAGES) {
        test(`${damage.name} leaves the best score, wallet, badges and saved game as they were`, async () => {
            const context = await newContext(browser);
            const page = await openGame(context);
            await bootWith(page, damage);

            const s = await waitForState(page, (x) => x.active.includes("StartScreen"), "the start screen");
            assert.equal(s.best, 5120);
            assert.equal(s.wallet, 130);
            assert.deepEqual(s.badges.map((b) => b.number), [1024]);
            let report = await storeReport(page, damage);
            assert.ok(report.damagedKeyGone, "the unreadable key is moved away");
            assert.ok(report.keptUnchanged, "its value is kept, exactly as it was, under the key + _unreadable");
            assert.deepEqual(report.progress, PROGRESS);
            assert.ok(s.log.some((l) => l.level === "error" && l.text.includes("_unreadable")),
                `the move is logged: ${JSON.stringify(s.log)}`);

            // The saved game goes on, and a move rewrites only what it changes.
            await press(page, "PlayButton");
            const running = await waitForState(page, isRunning, "the saved game");
            assert.deepEqual(numbersOf(running), testBoard());
            assert.equal(running.score, 40);
            await touchDrag(page, [0, 1, 2].map((c) => centre(running.board[index(c, 0)].rect)));
            await waitForState(page, (x) => x.score === 48 && isRunning(x), "the merge of 2, 2 and 4");
            await waitForSaved(page, 48);
            report = await storeReport(page, damage);
            const { GameData: saved, ...kept } = report.progress;
            const { GameData: before, ...progress } = PROGRESS;
            assert.notEqual(saved, before, "the move is saved");
            assert.deepEqual(kept, progress);

            // The next start finds the kept copy as it was and leaves it there.
            await page.reload();
            await waitReady(page);
            report = await storeReport(page, damage);
            assert.ok(report.keptUnchanged && report.keptOnce, JSON.stringify(report));
            assert.equal((await state(page)).best, 5120);
            await context.close();
        });
    }

    test("stored numbers out of range read as the driver reads them", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        await page.evaluate((pre) => {
            localStorage.setItem(pre + "BestScore_highBits", "i:-1");
            localStorage.setItem(pre + "BestScore_lowBits", "i:5092");
            localStorage.setItem(pre + "MAX_UNDO_COUNT", "i:-5");
        }, STORE_PREFIX);
        await page.reload();
        await waitReady(page);
        await press(page, "PlayButton");
        const s = await waitForState(page, isRunning, "a new game");
        assert.equal(s.best, 0);
        assert.equal(s.scoreText, "0 / 0");
        assert.equal(s.undoLeft, 0);
        assert.equal(await page.evaluate((pre) => localStorage.getItem(pre + "BestScore_highBits"), STORE_PREFIX),
            "i:-1", "reading rewrites nothing");
        await context.close();
    });

    test("a value whose write was refused is written when it is next set, though unchanged", async () => {
        const context = await newContext(browser);
        // The browser refuses the first write of the best score's high half on each page.
        await context.addInitScript((key) => {
            const setItem = Storage.prototype.setItem;
            window.__refused = 0;
            Storage.prototype.setItem = function (k, v) {
                if (k === key && !window.__refused++) throw new DOMException("full", "QuotaExceededError");
                return setItem.call(this, k, v);
            };
        }, STORE_PREFIX + "BestScore_highBits");
        const page = await openWithBoard(context, testBoard());
        // Each merge raises the best score, which sets both halves (the high one stays 0).
        for (let i = 0; i < 3; ++i) {
            const s = await waitForSettled(page);
            const chain = findChain(s, 2);
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)));
            await waitForState(page, (x) => x.score > s.score && isRunning(x), "a merge");
        }
        const high = await page.evaluate((k) => [window.__refused, localStorage.getItem(k)], STORE_PREFIX + "BestScore_highBits");
        assert.ok(high[0] >= 2, `refused once, then set again: ${high[0]} writes`);
        assert.equal(high[1], "i:0");
        await context.close();
    });

    test("a move's save waits for an idle moment, and is written when the page is left, frozen or hidden, or read", async () => {
        const context = await newContext(browser);
        // An idle moment never comes: what writes the save is the page's own call.
        await context.addInitScript(() => (window.requestIdleCallback = () => 0));
        // Pairs and doubles everywhere: every merge leaves chains to make (a game over saves no board).
        const page = await openWithBoard(context, [...Array(5)].map((_, c) => [2, 2, 4, 4, 8, 8, 16, 16].map((n, r) => n * 2 ** ((c + (r >> 1)) % 3))));
        const savedScore = async () => JSON.parse(await stored(page, "GameData")).cScore;
        // A merge, seen in what the live region says rather than the state (which writes the saves).
        const merge = async () => {
            const s = await waitForSettled(page);
            const chain = findChain(s, 2);
            await page.evaluate(() => window.quibrant.spoken());
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)));
            for (let i = 0; i < 100; ++i) {
                const said = (await page.evaluate(() => window.quibrant.spoken())).join(" ").match(/Merged into [\d,]+\. Score ([\d,]+)/);
                if (said) {
                    const score = Number(said[1].replace(/,/g, ""));
                    assert.notEqual(await savedScore(), score, "the save waits");
                    return score;
                }
                await page.waitForTimeout(50);
            }
            throw new Error("no merge was said");
        };

        let score = await merge();
        await page.reload();  // the page is left
        await waitReady(page);
        assert.equal(await savedScore(), score, "the move outlives a reload");
        await press(page, "PlayButton");
        await waitForState(page, (s) => isRunning(s) && s.score === score, "the game continued");

        score = await merge();
        // The browser freezes a page in the background only; its event is the same.
        await page.evaluate(() => document.dispatchEvent(new Event("freeze")));
        assert.equal(await savedScore(), score, "written as the page froze");

        score = await merge();
        // Hidden: the save goes out at once, and so does every one made while hidden.
        await page.evaluate(() => {
            Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
            document.dispatchEvent(new Event("visibilitychange"));
        });
        assert.equal(await savedScore(), score, "written as the page was hidden");
        await page.evaluate(() => {
            delete document.hidden;
            document.dispatchEvent(new Event("visibilitychange"));
        });

        score = await merge();
        assert.equal((await state(page)).score, score);
        assert.equal(await savedScore(), score, "written before the state is read");
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});
