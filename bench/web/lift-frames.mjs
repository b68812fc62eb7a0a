// The script time of a merge's lift frame (the frame that merges the chain and plays its sound) and of
// the two frames after it, split into the page's hooks (drawing, the accessibility layer, audio, the
// store's question whether its writes may wait, storage) and the rest, which is the engine's wasm and
// the page's frame loop around it; and the page's idle callbacks after the lift, where work left out of
// the frames goes. The same board and merges as web-bench.mjs; medians and means over the merges after
// one unrecorded warm-up merge.
//   QB_WEB_URL=http://127.0.0.1:8080/ [QB_BENCH_THROTTLE=4] node bench/web/lift-frames.mjs [MERGES]
// To compare two builds on a shared machine, serve both and run them by turns, several times each.
import { PHONE, launch, newContext, waitForState } from "../../tests/web/lib/browser.mjs";
import { openWithBoard, waitForSettled } from "../../tests/web/lib/game.mjs";
import { holdNextChain, pairedBoard, timeFrames } from "./lib/merge-frames.mjs";

const MERGES = Number(process.argv[2] || 12);
const THROTTLE = Number(process.env.QB_BENCH_THROTTLE || 4);
const HOOKS = ["render", "access", "audio", "store", "setItem"];
const CALLS = { prototypes: [["Storage", "setItem", "setItem"]],
    hooks: { render: "render", access: "access", audio: "audio", saveLater: "store" } };

const browser = await launch();
const context = await newContext(browser, PHONE);
await context.addInitScript(timeFrames, CALLS);
const page = await openWithBoard(context, pairedBoard());
await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: THROTTLE });
const kinds = { lift: [], "lift+1": [], "lift+2": [] };
const idle = [];  // per merge: the page's idle callbacks in the 200 ms from the lift, summed
for (let i = 0; i <= MERGES; ++i) {
    const held = await holdNextChain(page);
    if (!held) break;
    const { before: s, lift } = held;
    await page.evaluate(() => {
        window.__frames = [];
        window.__idleMs = [];
        window.__recording = true;
    });
    await lift();
    await waitForState(page, (x) => x.score > s.score, "the merge");
    await page.waitForTimeout(200);  // the frames after the lift
    const { frames, idleMs } = await page.evaluate(() => {
        window.__recording = false;
        return { frames: window.__frames, idleMs: window.__idleMs };
    });
    // The merge's sound is asked for in its frame (and a build that saves in the frame writes there).
    const at = frames.findIndex((f) => f.parts.audio !== undefined || f.parts.setItem !== undefined);
    if (i === 0 || at < 0) continue;
    idle.push(idleMs.reduce((a, b) => a + b, 0));
    Object.keys(kinds).forEach((kind, k) => {
        const f = frames[at + k];
        if (!f) return;
        const hooks = HOOKS.reduce((sum, h) => sum + (f.parts[h] || 0), 0);
        kinds[kind].push({ ms: f.ms, rest: f.ms - hooks, parts: f.parts });
    });
    await waitForSettled(page).catch(() => {});
}
await browser.close();

const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length ? (s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const f = (x) => x.toFixed(2);
console.log(`merge frames at ${THROTTLE}x CPU throttle (ms, median / mean over the merges):`);
for (const [kind, list] of Object.entries(kinds)) {
    if (!list.length) continue;
    const hooks = HOOKS.map((h) => `${h} ${f(median(list.map((x) => x.parts[h] || 0)))} / ${f(mean(list.map((x) => x.parts[h] || 0)))}`).join(", ");
    console.log(`${kind.padEnd(7)} n=${list.length}: frame ${f(median(list.map((x) => x.ms)))} / ${f(mean(list.map((x) => x.ms)))}; ` +
        `outside the hooks (wasm and the frame loop) ${f(median(list.map((x) => x.rest)))} / ${f(mean(list.map((x) => x.rest)))}; hooks: ${hooks}`);
}
if (idle.length) console.log(`idle callbacks in the 200 ms from the lift (outside the frames): ${f(median(idle))} / ${f(mean(idle))}`);
