// The page's layout on a phone: every button is large enough for a finger and no two touch areas
// overlap each other or the board; the game keeps out of the notch and the home bar; a phone held
// sideways is asked to turn upright, a desktop window is not.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, index, testBoard } from "./lib/boards.mjs";
import { DESKTOP, PHONE, frames, launch, newContext, openGame, touchDrag, waitForState, waitForStill } from "./lib/browser.mjs";
import { objectRect, openWithBoard, press } from "./lib/game.mjs";

const MIN_TOUCH = 44;  // CSS pixels
const BANNER_ROOM = 56;  // the banner strip the page keeps free under the game (web-ads.js)

const overlap = (a, b) =>
    a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

async function rectsOf(page, names) {
    const out = {};
    for (const name of names) {
        out[name] = await objectRect(page, name);
        assert.ok(out[name], `${name} is on screen`);
    }
    return out;
}

function assertTouchable(rects) {
    for (const [name, r] of Object.entries(rects))
        assert.ok(r.width >= MIN_TOUCH && r.height >= MIN_TOUCH, `${name} is ${r.width} x ${r.height} CSS px`);
}

function assertApart(rects, others = []) {
    const entries = Object.entries(rects);
    for (let i = 0; i < entries.length; ++i) {
        for (let j = i + 1; j < entries.length; ++j)
            assert.ok(!overlap(entries[i][1], entries[j][1]), `${entries[i][0]} overlaps ${entries[j][0]}`);
        for (const o of others) assert.ok(!overlap(entries[i][1], o.rect), `${entries[i][0]} overlaps ${o.what}`);
    }
}

describe("layout", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("the start screen's buttons are large enough for a finger at 360 px", async () => {
        const context = await newContext(browser, PHONE);
        const page = await openGame(context);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        const rects = await rectsOf(page, ["PlayButton", "HomeBadgeButton", "AddCoinButton"]);
        assertTouchable(rects);
        assertApart(rects);
        await context.close();
    });

    test("the in-game buttons are large enough, apart from each other and off the board", async () => {
        const context = await newContext(browser, PHONE);
        const page = await openWithBoard(context, testBoard());
        const s = await waitForState(page, (x) => x.gameState === "Running", "a running game");
        const rects = await rectsOf(page, ["PauseButton", "UndoButton", "RestartButton", "BadgeButton"]);
        assertTouchable(rects);
        assertApart(rects, s.board.map((b, i) => ({ what: `block ${i}`, rect: b.rect })));

        await press(page, "PauseButton");
        await waitForState(page, (x) => x.active.includes("PauseScreen"), "the pause pop-up");
        await waitForStill(page, "the buttons to pop in");
        const popUp = await rectsOf(page, ["CONTINUEButton", "HOMEButton"]);
        assertTouchable(popUp);
        assertApart(popUp);
        await context.close();
    });

    test("the game stays inside the phone's safe area, and touches still find their blocks", async () => {
        const context = await newContext(browser, PHONE);
        const page = await openWithBoard(context, testBoard());
        const cdp = await context.newCDPSession(page);
        await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 44, bottom: 34, left: 0, right: 0 } });
        const game = await page.waitForFunction(() => {
            const r = document.getElementById("game").getBoundingClientRect();
            return r.top === 44 ? r.toJSON() : null;
        }).then((h) => h.jsonValue());
        // The banner's strip, when the page keeps room for one, sits above the home bar too.
        const room = (await page.evaluate(() => document.body.classList.contains("qb-ad-room"))) ? BANNER_ROOM : 0;
        assert.equal(game.bottom, PHONE.height - 34 - room);
        const s = await waitForState(page, (x) => x.board[index(0, 7)].rect.y >= 44, "the board laid out again");
        await frames(page, 2);  // the top bar may take its new place a frame after the board
        for (const name of ["PauseButton", "RestartButton"]) {
            const r = await objectRect(page, name);
            assert.ok(r.y >= 44, `${name} clears the notch: ${r.y}`);
        }
        await touchDrag(page, [0, 1, 2].map((c) => centre(s.board[index(c, 0)].rect)));
        await waitForState(page, (x) => x.score === 8, "the chain of 2, 2 and 4 merged");
        await cdp.detach();
        await context.close();
    });

    test("only a phone held sideways is asked to turn upright", async () => {
        const cases = [
            { what: "a phone in landscape", viewport: { width: 740, height: 360 }, touch: true, hint: true },
            { what: "a phone upright", viewport: { width: 360, height: 740 }, touch: true, hint: false },
            { what: "a wide, low desktop window", viewport: { width: 1280, height: 420 }, touch: false, hint: false },
            { what: "a desktop window", viewport: { width: DESKTOP.width, height: DESKTOP.height }, touch: false, hint: false },
        ];
        for (const c of cases) {
            const context = await browser.newContext({ viewport: c.viewport, hasTouch: c.touch, isMobile: c.touch });
            const page = await openGame(context);
            const seen = await page.evaluate(() => ({
                hint: getComputedStyle(document.getElementById("upright")).display !== "none",
                game: getComputedStyle(document.getElementById("stage")).visibility === "visible",
                column: document.getElementById("game").getBoundingClientRect().toJSON(),
                room: document.body.classList.contains("qb-ad-room"),
            }));
            assert.equal(seen.hint, c.hint, `${c.what}: the hint`);
            assert.equal(seen.game, !c.hint, `${c.what}: the game`);
            if (!c.hint) {
                // Upright, the game fills the height above the banner's strip in a column no wider than three
                // quarters of it.
                const height = c.viewport.height - (seen.room ? BANNER_ROOM : 0);
                assert.equal(Math.round(seen.column.height), height, c.what);
                assert.ok(seen.column.width <= Math.min(c.viewport.width, 0.75 * height) + 0.5, c.what);
            }
            await context.close();
        }
    });
});
