// Where the script time of merge frames goes: the DevTools protocol's sampling profiler runs while a
// chain of merges plays (the same board as web-bench.mjs), then the functions with the most self time
// are listed, and the totals of the engine (wasm), the page's script and the browser's canvas.
//   QB_WEB_URL=http://127.0.0.1:8080/ [QB_BENCH_THROTTLE=4] node bench/web/profile-merges.mjs [MERGES] [TOP]
// MERGES 0 profiles 3 s of the idle board instead (settled, its toasts gone): what frames cost that
// draw nothing.
// A build with function names (bench/web/wasm-size.sh's tree) names the wasm's functions too.
import { PHONE, launch, newContext, waitForState } from "../../tests/web/lib/browser.mjs";
import { openWithBoard, waitForSettled } from "../../tests/web/lib/game.mjs";
import { holdNextChain, pairedBoard } from "./lib/merge-frames.mjs";

const MERGES = Number(process.argv[2] || 12);
const TOP = Number(process.argv[3] || 30);

const browser = await launch();
const context = await newContext(browser, PHONE);
const page = await openWithBoard(context, pairedBoard());
const cdp = await context.newCDPSession(page);
// QB_BENCH_THROTTLE=4: a slow phone's speed (Emulation.setCPUThrottlingRate).
if (process.env.QB_BENCH_THROTTLE) await cdp.send("Emulation.setCPUThrottlingRate", { rate: Number(process.env.QB_BENCH_THROTTLE) });
await cdp.send("Profiler.enable");
await cdp.send("Profiler.setSamplingInterval", { interval: 50 });
let started = false;
for (let i = 0; i <= MERGES; ++i) {
    const held = await holdNextChain(page);
    if (!held) break;
    const { before: s, lift } = held;
    if (i > 0 && !started) {
        await cdp.send("Profiler.start");  // after one warm-up merge
        started = true;
    }
    await lift();
    await waitForState(page, (x) => x.score > s.score, "the merge");
    await waitForSettled(page).catch(() => {});
}
if (MERGES === 0) {
    await waitForSettled(page);
    await page.waitForTimeout(3000);  // praise and toasts fade out
    await cdp.send("Profiler.start");
    await page.waitForTimeout(3000);
}
const { profile } = await cdp.send("Profiler.stop");
await browser.close();

// Self time per node from the samples and their time deltas.
const self = new Map();
profile.samples.forEach((id, i) => self.set(id, (self.get(id) || 0) + (profile.timeDeltas[i] || 0)));
const byFunction = new Map();
const kinds = { wasm: 0, app: 0, engineJs: 0, native: 0, idle: 0 };
for (const node of profile.nodes) {
    const us = self.get(node.id) || 0;
    if (!us) continue;
    const f = node.callFrame;
    const file = f.url.split("/").pop();
    const key = `${f.functionName || "(anonymous)"} ${file ? `${file}:${f.lineNumber + 1}` : ""}`.trim();
    byFunction.set(key, (byFunction.get(key) || 0) + us);
    if (f.url.startsWith("wasm://") || /\.wasm/.test(file)) kinds.wasm += us;
    else if (/^app\./.test(file)) kinds.app += us;
    else if (/^quibrant\./.test(file)) kinds.engineJs += us;
    else if (f.functionName === "(idle)" || f.functionName === "(program)") kinds.idle += us;
    else kinds.native += us;
}
const ms = (us) => (us / 1000).toFixed(1).padStart(8);
console.log(`self time over ${MERGES ? `${MERGES} merges` : "3 s of the idle board"} (ms): engine wasm ${ms(kinds.wasm)}, page script ${ms(kinds.app)}, ` +
    `engine glue ${ms(kinds.engineJs)}, browser built-ins (canvas, GC) ${ms(kinds.native)}, idle/program ${ms(kinds.idle)}`);
for (const [key, us] of [...byFunction].sort((a, b) => b[1] - a[1]).slice(0, TOP)) console.log(`${ms(us)}  ${key}`);
