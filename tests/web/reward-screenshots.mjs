// Screenshots of the rewards on a phone: the start screen with coins and badges, the badge screen, a
// coin flight (growing, flying, after), the congratulation panel (two messages), an encouragement word
// and a toast. Written to build/screenshots/phone-reward-*.png; scripts/web-test.sh runs it after the
// browser tests.   QB_WEB_URL=http://127.0.0.1:8080/ node reward-screenshots.mjs
import { mkdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { centre, index } from "./lib/boards.mjs";
import { PHONE, launch, newContext, openGame, touchDrag, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { isRunning, press, waitForSettled, STORE_PREFIX } from "./lib/game.mjs";

const out = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "screenshots");
mkdirSync(out, { recursive: true });
const C = 5, R = 8;
function board(fn) {
    const blockValue = [];
    for (let c = 0; c < C; ++c) for (let r = 0; r < R; ++r) blockValue.push(fn(c, r));
    blockValue[index(4, 7)] = { ...blockValue[index(4, 6)] };  // a spare move
    return blockValue;
}
// Small distinct numbers everywhere, no neighbours equal except where given.
const base = (c, r) => 2 ** (1 + ((r * 2 + c * 3) % 7));
function dayText(offset) {
    const d = new Date(); d.setDate(d.getDate() - offset);
    const p = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} 00:00:00`;
}
async function open(browser, prefs, blockValue) {
    const context = await newContext(browser, PHONE);
    const page = await openGame(context);
    const entries = Object.entries(prefs);
    if (blockValue) entries.push(["GameData", JSON.stringify({ cScore: 120, blockValue })]);
    await page.evaluate(([pre, list]) => {
        for (const [k, v] of list) localStorage.setItem(pre + k, typeof v === "number" ? "i:" + v : "s:" + v);
    }, [STORE_PREFIX, entries]);
    await page.reload();
    await waitReady(page);
    await waitForState(page, (s) => s.active.includes("StartScreen"), "start");
    return { context, page };
}
async function play(page) {
    await press(page, "PlayButton");
    await waitForState(page, isRunning, "running");
    return waitForSettled(page);
}
const cellsCentre = (s, cells) => cells.map(([c, r]) => centre(s.board[index(c, r)].rect));

const browser = await launch();
const badges = JSON.stringify({ badgeBlockDatas: [
    { number: 512, date: dayText(9) }, { number: 1024, date: dayText(4) }, { number: 2048, date: dayText(1) },
    { number: 4096, date: dayText(0) }] });

// 1. Start screen.
{
    const { context, page } = await open(browser, { totalCoins: 37, BadgeData: badges, Tutorial: 1 });
    await waitForStill(page, "the start screen to come in");
    await page.screenshot({ path: `${out}/phone-reward-start.png` });
    // 4. Badge screen.
    await press(page, "HomeBadgeButton");
    await waitForState(page, (s) => s.active.includes("BadgeScreen"), "the badge screen");
    await waitForStill(page, "the badge screen to come in");
    await page.screenshot({ path: `${out}/phone-reward-badges.png` });
    await context.close();
}
// 2. Coin flight.
{
    const bv = board((c, r) => ({ number: base(c, r) * 8, coin: (c + r) % 4 === 1 }));
    [[0, 0, 2, true], [1, 0, 2, true], [2, 0, 4, true]].forEach(([c, r, n, coin]) => (bv[index(c, r)] = { number: n, coin }));
    const { context, page } = await open(browser, { totalCoins: 12, Tutorial: 1 }, bv);
    const s = await play(page);
    await touchDrag(page, cellsCentre(s, [[0, 0], [1, 0], [2, 0]]));
    await page.waitForTimeout(230);  // on purpose: a moment of the flight, the coins growing
    await page.screenshot({ path: `${out}/phone-reward-coins-grow.png` });
    await page.waitForTimeout(250);  // on purpose: a later moment, the coins flying
    await page.screenshot({ path: `${out}/phone-reward-coins-fly.png` });
    await waitForStill(page, "the coins to arrive");
    await page.screenshot({ path: `${out}/phone-reward-coins-after.png` });
    await context.close();
}
// 3. Congratulation: a chain of six up the first column (64, 64, 128, 256, 256, 256 = 1024) is long,
// earns a badge and makes a new highest number.
{
    const bv = board((c, r) => ({ number: base(c, r), coin: false }));
    const chain = [64, 64, 128, 256, 256, 256];
    chain.forEach((n, r) => (bv[index(0, r)] = { number: n, coin: false }));
    const { context, page } = await open(browser, { Tutorial: 1 }, bv);
    const s = await play(page);
    await touchDrag(page, cellsCentre(s, [[0, 0], [0, 1], [0, 2], [0, 3], [0, 4], [0, 5]]));
    // On purpose: a moment of the celebration. Falls and refills run all the time the panel shows, so
    // nothing is still before it closes.
    await page.waitForTimeout(700);
    await page.screenshot({ path: `${out}/phone-reward-congratulation.png` });
    await page.waitForTimeout(1300);  // on purpose: a later moment of the same celebration
    await page.screenshot({ path: `${out}/phone-reward-congratulation2.png` });
    await context.close();
}
// 3b. A short chain's encouragement word.
{
    const bv = board((c, r) => ({ number: base(c, r) * 4, coin: false }));
    [[0, 0, 2], [1, 0, 2], [2, 0, 4]].forEach(([c, r, n]) => (bv[index(c, r)] = { number: n, coin: false }));
    const { context, page } = await open(browser, { Tutorial: 1 }, bv);
    const s = await play(page);
    await touchDrag(page, cellsCentre(s, [[0, 0], [1, 0], [2, 0]]));
    await page.waitForTimeout(350);  // on purpose: a moment while the word shows, before it fades
    await page.screenshot({ path: `${out}/phone-reward-encouragement.png` });
    await context.close();
}
// 5. Toast: no free undo, no coins.
{
    const bv = board((c, r) => ({ number: base(c, r) * 4, coin: false }));
    [[0, 0, 2], [1, 0, 2]].forEach(([c, r, n]) => (bv[index(c, r)] = { number: n, coin: false }));
    const { context, page } = await open(browser, { Tutorial: 1, MAX_UNDO_COUNT: 0, totalCoins: 3 }, bv);
    const s = await play(page);
    await touchDrag(page, cellsCentre(s, [[0, 0], [1, 0]]));
    await waitForSettled(page);
    await press(page, "UndoButton");
    await waitForState(page, (t) => t.toast.phase === "showing", "the toast");
    await page.waitForTimeout(700);  // on purpose: the toast eases in frame by frame (no tween) for a while
    await page.screenshot({ path: `${out}/phone-reward-toast.png` });
    await context.close();
}
await browser.close();
console.log(`reward screenshots: ${out}`);
