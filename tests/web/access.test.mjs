// The page's layer for assistive technology: axe-core finds no violation on any screen; the live
// region says what merges do, word for word; buttons of the layer press the game's buttons from the
// keyboard while touches still reach the canvas; dialogs take the focus, keep it and give it back.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { after, before, describe, test } from "node:test";

import { adsLoaded, playAndGoHome } from "./lib/ads.mjs";
import { centre, findChain, index, savedGame, testBoard } from "./lib/boards.mjs";
import { frames, launch, newContext, openGame, state, touchDrag, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX, isRunning, objectRect, openWithBoard, press, waitForSettled } from "./lib/game.mjs";

const AXE = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

/// axe-core's violations on the page as it is, one "rule: elements" text each.
async function violations(page) {
    // Evaluated rather than added as a script tag: the page's content policy allows no inline script.
    if (!(await page.evaluate(() => Boolean(window.axe)))) await page.evaluate(readFileSync(AXE, "utf8"));
    const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] })).violations
        .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`));
    return found;
}

async function assertClean(page, where) {
    assert.deepEqual(await violations(page), [], `axe on ${where}`);
}

/// The layer's button whose label is `label` (the first one), as a locator.
const layerButton = (page, label) => page.locator(".qb-access button", { hasText: new RegExp(`^${label}$`) }).first();

/// Presses the layer's button `label` from the keyboard, as a keyboard or switch user would.
async function activate(page, label) {
    const button = layerButton(page, label);
    await button.waitFor({ state: "attached", timeout: 5000 });
    await button.focus();
    await page.keyboard.press("Enter");
}

const focusedText = (page) => page.evaluate(() => {
    const f = document.activeElement;
    return f ? (f.getAttribute("aria-label") || f.textContent).trim() : "";
});
const focusInDialog = (page) => page.evaluate(() => Boolean(document.activeElement.closest("[role=dialog],[role=alertdialog]")));

const waitForFocusInDialog = (page) =>
    page.waitForFunction(() => document.activeElement.closest(".qb-access [role=dialog]"), null, { timeout: 5000 });

async function openPopUp(page, button, name) {
    await activate(page, button);
    await waitForState(page, (s) => s.active.includes(name), name);
    await waitForFocusInDialog(page);
    await waitForStill(page, `every element of ${name} to pop in`);
}

describe("assistive technology", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("the splash with the consent dialog and the tutorial break no axe rule; the dialog keeps the focus", async () => {
        const context = await newContext(browser);
        const page = await openGame(context, "", { scene: null, consent: false });
        await page.waitForSelector("[data-dialog=consent]", { timeout: 10000 });
        await page.waitForFunction(() => document.activeElement.closest("[data-dialog=consent]"));
        await assertClean(page, "the splash and the consent dialog");
        const stops = [];
        for (let i = 0; i < 4; ++i) {
            await page.keyboard.press("Tab");
            stops.push(await focusedText(page));
            assert.ok(await focusInDialog(page), "Tab stays in the dialog");
        }
        assert.deepEqual(stops.slice(0, 3).sort(), ["Accept", "Refuse", "privacy page"]);
        assert.equal(stops[3], stops[0], "and goes round");
        await page.keyboard.press("Escape");
        assert.equal(await page.locator("[data-dialog=consent]").count(), 1, "no close button: Escape leaves it open");
        await page.locator("[data-answer=accept]").focus();
        await page.keyboard.press("Enter");
        await waitForState(page, (s) => s.scene === "Tutorial", "the tutorial", 15000);
        await layerButton(page, "NEXT").waitFor({ state: "attached", timeout: 5000 });  // a button of its own
        await assertClean(page, "the tutorial");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("the start screen, a game, every pop-up and the game-over screen break no axe rule", async () => {
        const context = await newContext(browser);
        const page = await openGame(context, "?dev");
        await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORE_PREFIX + "GameData", "s:" + savedGame(testBoard())]);
        await page.reload();
        await waitReady(page);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await waitForStill(page, "the start screen to come in");
        await assertClean(page, "the start screen");
        for (const [button, name] of [["SETTINGS", "settingPopUp"], ["THEMES", "themePopUp"], ["Add coins", "addCoinPopUp"]]) {
            await openPopUp(page, button, name);
            await assertClean(page, name);
            await page.keyboard.press("Escape");
            await waitForState(page, (s) => !s.active.includes(name), `${name} to close`);
        }

        await activate(page, "PLAY");
        await waitForSettled(page);
        await page.locator(".qb-access [role=grid]").waitFor({ state: "attached", timeout: 5000 });
        await assertClean(page, "a running game");
        const labels = await page.locator(".qb-access > button").allTextContents();
        assert.deepEqual(labels.slice(0, 3), ["Pause", "Restart", "Badges"], "the top bar in reading order");
        const cells = await page.locator(".qb-access [role=gridcell]").allTextContents();
        assert.equal(cells.length, 40);
        assert.deepEqual(cells.slice(35), ["2", "2", "4", "16", "64"], "the bottom row, read last");

        // Escape presses each pop-up's way out (CONTINUE, CANCEL, CLOSE, STAY); the focus comes back.
        const popUps = [
            ["Pause", "PauseScreen"],
            ["Restart", "RestartAssurenceScreen"],
            ["Badges", "BadgeScreen"],
        ];
        for (const [button, name] of popUps) {
            await openPopUp(page, button, name);
            await assertClean(page, name);
            await page.keyboard.press("Escape");
            await waitForState(page, (s) => !s.active.includes(name), `${name} to close by Escape`);
            await page.waitForFunction((b) => document.activeElement.textContent === b, button, { timeout: 5000 });
        }
        await openPopUp(page, "Pause", "PauseScreen");
        await activate(page, "HOME");
        await waitForState(page, (s) => s.active.includes("homeAssurenceScreen"), "the leave question");
        await waitForFocusInDialog(page);
        await waitForStill(page, "the leave question to pop in");
        await assertClean(page, "the leave question");
        await page.keyboard.press("Escape");
        await waitForState(page, (s) => isRunning(s) && !s.active.includes("homeAssurenceScreen"), "the game again");

        await page.keyboard.press("e");  // the makers' key: the game ends
        const over = await waitForState(page, (s) => s.gameOver.offer !== null, "the game-over screen");
        await waitForFocusInDialog(page);
        await waitForStill(page, "the game-over screen to pop in");
        await assertClean(page, "the game-over screen");
        const spoken = (await page.evaluate(() => window.quibrant.spoken())).join(" ");
        assert.ok(spoken.includes(`Game over. Score ${over.gameOver.score}. Best ${over.gameOver.best}.`), spoken);
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("a whole game is played with the keyboard alone: PLAY, chains, the game-over screen, NEW GAME", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        // Every cell unlike its neighbours but one pair: after a merge or two no move is left.
        const numbers = [];
        for (let c = 0; c < 5; ++c) numbers.push([...Array(8)].map((_, r) => 2 ** (10 + ((r % 3) + 3 * (c % 2)) + 6 * ((c >> 1) % 2))));
        numbers[4][7] = numbers[4][6] = 2 ** 24;
        await page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORE_PREFIX + "GameData", "s:" + savedGame(numbers)]);
        await page.reload();
        await waitReady(page);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        const key = async (k) => {
            await page.keyboard.press(k);
            await frames(page, 2);
        };
        const tabTo = async (label) => {
            for (let i = 0; i < 12 && (await focusedText(page)) !== label; ++i) await key("Tab");
            assert.equal(await focusedText(page), label);
        };
        await page.locator(".qb-access button").first().waitFor({ state: "attached" });
        await tabTo("PLAY");
        await key("Enter");
        await waitForSettled(page);
        await page.waitForFunction(() => document.activeElement.getAttribute("role") === "grid", null, { timeout: 5000 });

        let s = await state(page);
        for (let moves = 0; moves < 20 && s.gameOver.offer === null; ++moves) {
            const chain = findChain(s, 2);
            if (!chain) {
                s = await waitForState(page, (t) => t.gameOver.offer !== null, "the game-over screen");
                break;
            }
            for (const [i, [c, r]] of chain.entries()) {
                if (s.cursor === null) await key("ArrowUp");  // the first arrow shows the cursor
                for (let guard = 0; guard < 20; ++guard) {
                    s = await state(page);
                    const [cc, cr] = [Math.floor(s.cursor / s.rows), s.cursor % s.rows];
                    if (cc === c && cr === r) break;
                    await key(cc < c ? "ArrowRight" : cc > c ? "ArrowLeft" : cr < r ? "ArrowUp" : "ArrowDown");
                }
                await key("Space");
                if (i === 0) {
                    // The grid follows: the cursor's cell is its active one, the chain's cells selected.
                    const cell = `qb-cell-${r + c * s.rows}`;
                    await page.waitForFunction((id) => document.querySelector("[role=grid]").getAttribute("aria-activedescendant") === id
                        && document.getElementById(id).getAttribute("aria-selected") === "true", cell, { timeout: 5000 });
                }
                if (i === chain.length - 1) await key("Enter");
            }
            s = await waitForState(page, (t) => t.settled || t.gameOver.offer !== null || t.gameState === "GameOver", "the merge");
        }
        await waitForState(page, (t) => t.gameOver.offer !== null, "the game-over screen");
        assert.ok(s.score > 0, "chains were merged");
        await waitForFocusInDialog(page);
        await waitForStill(page, "the game-over screen to pop in");
        await tabTo("NEW GAME");
        await key("Enter");
        const fresh = await waitForState(page, (t) => isRunning(t) && t.gameOver.offer === null && t.score === 0, "a new game");
        assert.equal(fresh.gameState, "Running");
        // A new game may bring an interstitial: it has the focus, and Escape closes it.
        // A shown ad stops the game's time, and with it the new board's pop-in.
        const came = await waitForStill(page, "the new game to come in, or an ad over it", (t) => t.ads.showing !== null);
        if (came.ads.showing) {
            await page.waitForSelector(".qb-ad-close");
            assert.ok(await page.evaluate(() => document.activeElement.classList.contains("qb-ad-close")));
            await key("Escape");
            await waitForState(page, (t) => t.ads.showing === null, "the ad to close");
        }
        await page.waitForFunction(() => document.activeElement.getAttribute("role") === "grid", null, { timeout: 5000 });
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("the live region says each merge's chain, result, score and new best in words", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, testBoard());
        await page.evaluate(() => window.quibrant.spoken());
        const start = await state(page);
        // 2, 2 and 4 along the bottom row make 8; a chain of three is praised.
        await touchDrag(page, [0, 1, 2].map((c) => centre(start.board[index(c, 0)].rect)));
        await waitForState(page, (s) => s.score === 8, "the first merge");
        assert.deepEqual(await page.evaluate(() => window.quibrant.spoken()),
            ["Chain of 2 makes 4.", "Chain of 3 makes 8.", "Merged into 8. Score 8. New best score! Good!"]);

        const board = await waitForSettled(page);
        const chain = findChain(board, 2);
        const n = board.board[index(...chain[0])].n;
        await touchDrag(page, chain.map(([c, r]) => centre(board.board[index(c, r)].rect)));
        const merged = await waitForState(page, (s) => s.score === 8 + 2 * n, "the second merge");
        await waitForStill(page, "the merge's flights and praise to end");
        const said = await page.evaluate(() => window.quibrant.spoken());
        const words = (v) => v.toLocaleString("en-US");
        // A block with a coin among the two pays it into the wallet.
        const coins = merged.wallet - board.wallet;
        const paid = coins > 0 ? ` ${coins} coin${coins > 1 ? "s" : ""} collected, ${words(merged.wallet)} in all.` : "";
        // The refill decides which pair is found. One that reaches a badge's number (a new player has
        // none) is praised by the congratulation panel, its title and the badge first, not by the word.
        const badge = 2 * n >= 512;
        const praise = badge ? `${(await state(page)).congratulation.title} You just got a badge for reaching ${2 * n}`
            : merged.encouragement;
        assert.deepEqual(said.slice(0, 2), [`Chain of 2 makes ${words(2 * n)}.`,
            `Merged into ${words(2 * n)}. Score ${words(8 + 2 * n)}.${paid} ${praise}`]);
        assert.equal(await page.locator("[aria-live=polite]").count(), 1);
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("what frames said while the page had no idle moment is said together once it has one", async () => {
        const context = await newContext(browser);
        // The page's idle callbacks wait while __heldIdle is a list, until __releaseIdle runs them.
        await context.addInitScript(() => {
            const later = window.requestIdleCallback.bind(window);
            window.__heldIdle = null;
            window.requestIdleCallback = (cb, options) => (window.__heldIdle ? window.__heldIdle.push(cb) : later(cb, options));
            window.__releaseIdle = () => window.__heldIdle.splice(0).forEach((cb) => cb({ didTimeout: true, timeRemaining: () => 0 }));
        });
        const page = await openWithBoard(context, testBoard());
        const start = await state(page);
        // Held from an idle moment on, once every callback asked for before it has run.
        await page.evaluate(() => new Promise((resolve) => requestIdleCallback(() => {
            window.quibrant.spoken();
            window.__heldIdle = [];
            resolve();
        })));
        await touchDrag(page, [0, 1, 2].map((c) => centre(start.board[index(c, 0)].rect)));
        await waitForState(page, (s) => s.score === 8, "the merge");
        const region = () => page.evaluate(() => document.querySelector("[aria-live=polite]").textContent);
        const before = await region();
        await page.evaluate(() => {
            window.__releaseIdle();
            window.__heldIdle = null;
        });
        const words = ["Chain of 2 makes 4.", "Chain of 3 makes 8.", "Merged into 8. Score 8. New best score! Good!"];
        assert.ok(!before.includes("Merged"), `nothing said while held: ${before}`);
        assert.equal(await region(), words.join(" "));
        assert.deepEqual(await page.evaluate(() => window.quibrant.spoken()), words, "one text per frame");
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("at rest after each merge the grid reads the board cell by cell, in the same elements", async () => {
        const context = await newContext(browser);
        // Pairs and doubles everywhere: every merge leaves chains to make.
        const page = await openWithBoard(context, [...Array(5)].map((_, c) => [2, 2, 4, 4, 8, 8, 16, 16].map((n, r) => n * 2 ** ((c + (r >> 1)) % 3))));
        const cells = () => page.evaluate(() => [...document.querySelectorAll(".qb-access [role=gridcell]")].map((c) => ({
            index: +c.dataset.index, text: c.textContent, id: c.id, selected: c.getAttribute("aria-selected"), kept: c.qbKept === true,
        })));
        // The cells of the first description, marked: a screen reader's place in the grid stays put when
        // only their numbers change.
        await page.evaluate(() => document.querySelectorAll(".qb-access [role=gridcell]").forEach((c) => (c.qbKept = true)));
        for (let i = 0; i < 3; ++i) {
            const s = await waitForSettled(page);
            const chain = findChain(s, 3) || findChain(s, 2);
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)));
            await waitForState(page, (x) => x.score > s.score, "the merge");
            const rest = await waitForSettled(page);
            const want = rest.board.map((b) => b.n.toLocaleString("en-US") + (b.coin ? " with a coin" : ""));
            await page.waitForFunction((w) => [...document.querySelectorAll(".qb-access [role=gridcell]")]
                .every((c) => c.textContent === w[+c.dataset.index]), want, { timeout: 3000 }).catch(() => {});
            const now = await cells();
            assert.equal(now.length, want.length);
            assert.deepEqual(now.map((c) => c.text), now.map((c) => want[c.index]), `merge ${i + 1}: every cell reads its block`);
            assert.deepEqual(now.map((c) => c.index).sort((a, b) => a - b), want.map((_, k) => k), "each board index once");
            assert.ok(now.every((c) => c.id === `qb-cell-${c.index}` && c.selected === "false" && c.kept), JSON.stringify(now));
        }
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("the grid reads a merge's numbers before the board comes to rest", async () => {
        const context = await newContext(browser);
        const page = await openWithBoard(context, [...Array(5)].map((_, c) => [2, 2, 4, 4, 8, 8, 16, 16].map((n, r) => n * 2 ** ((c + (r >> 1)) % 3))));
        // Each time the grid's texts change, what they read and whether the board was at rest then: the
        // observer runs right after the layer is written, before the game's next frame.
        await page.evaluate(() => {
            window.__gridReads = [];
            const grid = document.querySelector(".qb-access [role=grid]");
            new MutationObserver(() => {
                const texts = [...grid.querySelectorAll("[role=gridcell]")].map((c) => [+c.dataset.index, c.textContent]);
                window.__gridReads.push({ texts: texts.sort((a, b) => a[0] - b[0]).map(([, t]) => t), settled: window.quibrant.state().settled });
            }).observe(grid, { subtree: true, childList: true, characterData: true });
        });
        for (let i = 0; i < 2; ++i) {
            const s = await waitForSettled(page);
            const chain = findChain(s, 3) || findChain(s, 2);
            await page.evaluate(() => (window.__gridReads = []));
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[r + c * s.rows].rect)));
            await waitForState(page, (x) => x.score > s.score, "the merge");
            const rest = await waitForSettled(page);
            const want = rest.board.map((b) => b.n.toLocaleString("en-US") + (b.coin ? " with a coin" : ""));
            const reads = await page.evaluate(() => window.__gridReads);
            const first = reads.findIndex((r) => r.texts.join() === want.join());
            assert.ok(first >= 0, `merge ${i + 1}: the grid reads the board at rest: ${JSON.stringify(reads.at(-1))}`);
            assert.equal(reads[first].settled, false, `merge ${i + 1}: the merged board is read while its blocks still move`);
        }
        assert.deepEqual(page.errors, []);
        await context.close();
    });

    test("the layer lies over the game's buttons and lets touches through to the canvas", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await waitForStill(page, "the start screen to come in");
        const over = async (name, label) => {
            const game = await objectRect(page, name);
            const layer = await layerButton(page, label).boundingBox();
            for (const k of ["x", "y", "width", "height"])
                assert.ok(Math.abs(game[k] - layer[k]) <= 1, `${label} ${k}: ${game[k]} / ${layer[k]}`);
            return game;
        };
        const game = await over("PlayButton", "PLAY");
        // A pop-up's buttons grow in: a frame after they stop, the layer has their final places (a
        // focus ring drawn around the button, not inside it).
        for (const [opener, popUp, buttons] of [
            ["ThemesButton", "themePopUp", [["CloseButton", "CLOSE"]]],
            ["LeaderboardButton", "LeaderboardPopUp", [["ClassicTab", "CLASSIC"], ["DayTab", "TODAY"], ["CloseButton", "CLOSE"]]],
        ]) {
            await press(page, opener);
            await waitForState(page, (s) => s.active.includes(popUp), popUp);
            await waitForStill(page, `${popUp} to pop in`);
            await frames(page, 3);
            for (const [name, label] of buttons) await over(name, label);
            await page.keyboard.press("Escape");
            await waitForState(page, (s) => !s.active.includes(popUp), `${popUp} to close`);
            await waitForStill(page, `${popUp} to close`);
        }
        const [x, y] = centre(game);
        assert.equal(await page.evaluate(([px, py]) => document.elementFromPoint(px, py).id, [x, y]), "game");
        await page.touchscreen.tap(x, y);
        await waitForState(page, isRunning, "a game started by a tap");
        await context.close();
    });

    test("an ad overlay takes the focus on its close button, keeps it, and Escape closes it", async () => {
        const context = await newContext(browser);
        const page = await openGame(context);
        await waitForState(page, adsLoaded, "the ads", 15000);
        // The banner comes after the game's controls.
        const order = await page.evaluate(() => [...document.querySelectorAll("button")].map((b) => b.closest(".qb-ad-banner") ? "banner" : "game"));
        assert.ok(order.indexOf("banner") > order.lastIndexOf("game"), order.join());
        await playAndGoHome(page);
        await waitForState(page, (s) => s.ads.showing === "interstitial", "the interstitial");
        await page.waitForFunction(() => document.activeElement.classList.contains("qb-ad-close"));
        await assertClean(page, "the interstitial");
        await page.keyboard.press("Tab");
        await page.keyboard.press("Tab");
        assert.ok(await focusInDialog(page), "Tab stays in the overlay");
        await page.keyboard.press("Escape");
        await waitForState(page, (s) => s.ads.showing === null, "Escape to close the ad");
        assert.equal(await page.locator(".qb-ad-layer").count(), 0);
        assert.deepEqual(page.errors, []);
        await context.close();
    });
});

