// Where the main thread's time goes on the way to the first frame (not a test): one cold load under
// Chromium's tracing, then the self time of each kind of main-thread event from navigation to the
// page's "quibrant-first-frame" mark, largest first, and the marks and wasm steps on a time line.
//   QB_WEB_URL=http://127.0.0.1:8080/?scene=NewGame [QB_BENCH_THROTTLE=4] node bench/web/first-frame-trace.mjs [TOP]
// QB_TRACE_FILE=path also keeps the whole trace (it opens in DevTools' performance panel).
import { writeFileSync } from "node:fs";
import { PHONE, answeredConsent, launch, newContext } from "../../tests/web/lib/browser.mjs";

const TOP = Number(process.argv[2] || 30);
const url = process.env.QB_WEB_URL;
if (!url) throw new Error("QB_WEB_URL is not set");
const throttle = Number(process.env.QB_BENCH_THROTTLE || 1);
const MARK = "quibrant-first-frame";

const browser = await launch();
const context = await newContext(browser, PHONE);
await answeredConsent(context);
const page = await context.newPage();
if (throttle > 1) await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: throttle });
await browser.startTracing(page, {
    categories: ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "v8.execute", "v8.wasm",
        "disabled-by-default-v8.compile", "blink.user_timing", "loading", "toplevel", "blink"],
});
// Told on the console, as first-frame.mjs is: Playwright's waiting functions would put their own
// script into the page, in the main thread's way.
await context.addInitScript((mark) => {
    const markIt = performance.mark.bind(performance);
    performance.mark = (name, options) => {
        const entry = markIt(name, options);
        if (name === mark) setTimeout(() => console.debug("first-frame-trace: drawn"), 200);
        return entry;
    };
}, MARK);
const drawn = page.waitForEvent("console", { predicate: (m) => m.text() === "first-frame-trace: drawn", timeout: 30000 });
await page.goto(url, { waitUntil: "commit" });
await drawn;
const trace = JSON.parse((await browser.stopTracing()).toString());
if (process.env.QB_TRACE_FILE) writeFileSync(process.env.QB_TRACE_FILE, JSON.stringify(trace));
await browser.close();

const events = trace.traceEvents;
const mainThreads = new Set(events.filter((e) => e.name === "thread_name" && e.args.name === "CrRendererMain").map((e) => `${e.pid}:${e.tid}`));
const markOf = (name) => events.find((e) => e.name === name && e.cat.includes("blink.user_timing"));
const frame = markOf(MARK);
if (!frame) throw new Error("no first-frame mark in the trace");
const key = `${frame.pid}:${frame.tid}`;
const nav = events.find((e) => e.name === "navigationStart" && e.pid === frame.pid) || { ts: frame.ts };
const t0 = nav.ts, t1 = frame.ts;
const main = events.filter((e) => `${e.pid}:${e.tid}` === key && e.ph === "X" && e.ts + (e.dur || 0) > t0 && e.ts < t1)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
// Self time: each event's length less its children's (events nest on one thread).
const self = new Map();
const stack = [];
const add = (e, d) => self.set(e.name, (self.get(e.name) || 0) + d);
for (const e of main) {
    const start = Math.max(e.ts, t0), end = Math.min(e.ts + e.dur, t1);
    while (stack.length && stack[stack.length - 1].end <= start) stack.pop();
    if (stack.length) add(stack[stack.length - 1].e, -(end - start));
    add(e, end - start);
    stack.push({ e, end });
}
const total = (t1 - t0) / 1000;
console.log(`${url} at ${throttle}x: first frame ${total.toFixed(1)} ms after navigation; main-thread self time by event:`);
[...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, TOP)
    .forEach(([name, us]) => console.log(`  ${(us / 1000).toFixed(2).padStart(8)} ms  ${name}`));
const busy = [...self.values()].reduce((a, b) => a + b, 0) / 1000;
console.log(`  ${busy.toFixed(2).padStart(8)} ms  busy in all (of ${total.toFixed(1)})`);
console.log("time line (ms after navigation, main thread events over 1 ms):");
// Wrappers that only carry the task inside them are left out.
const wrappers = /^(RunTask|ThreadControllerImpl::RunTask|Receive mojo message|AsyncTask Run|PendingScript::ExecuteScriptBlock|v8.run|.*UpdateTime|LocalFrameView::.*|HTMLDocumentParser::.*|HTMLParserScriptRunner.*|DocumentLoader::.*|NavigationBodyLoader::.*|DecodedDataDocumentParser::.*|SimpleWatcher::OnHandleReady|FireAnimationFrame|PageAnimator::serviceScriptedAnimations|ProxyMain::BeginMainFrame|WidgetBase::.*|WebFrameWidgetImpl::.*)$/;
for (const e of main.filter((x) => x.dur > 1000 && !wrappers.test(x.name)).slice(0, 120)) {
    const detail = e.args?.data?.url || e.args?.data?.functionName || e.args?.data?.type || "";
    console.log(`  ${((e.ts - t0) / 1000).toFixed(1).padStart(7)} +${(e.dur / 1000).toFixed(1).padStart(6)}  ${e.name} ${String(detail).slice(-50)}`);
}
for (const e of events.filter((x) => x.cat.includes("blink.user_timing") && x.pid === frame.pid))
    console.log(`  mark ${((e.ts - t0) / 1000).toFixed(1)} ${e.name}`);
// The wasm's lazy compiles (each function is compiled on its first call, on the main thread) before
// the first frame starts (the engine's start) and within the first frame.
const startMark = markOf(MARK + "-start");
const lazy = events.filter((e) => e.name === "wasm.CompileLazy" && `${e.pid}:${e.tid}` === key && e.ts < t1);
const part = (from, to) => {
    const some = lazy.filter((e) => e.ts >= from && e.ts < to);
    return `${some.length} functions, ${(some.reduce((a, e) => a + e.dur, 0) / 1000).toFixed(1)} ms`;
};
if (startMark) {
    console.log(`wasm compiled on first call: before the first frame ${part(t0, startMark.ts)}, in it ${part(startMark.ts, t1)}`);
}
