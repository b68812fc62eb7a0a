// Benchmarks of the web app in headless Chromium (not tests): prints one line per figure.
//   QB_WEB_URL=http://127.0.0.1:8080/ node bench/web/web-bench.mjs     (bench/web/run.sh serves a build)
// - first-load transfer: the bytes on the wire (gzip) of the page, style, scripts, wasm and manifest
// - navigation to the first drawn frame, on a cold cache, over several loads
// - script time of one frame while chains merge (from the lift until the board settles, after one
//   unrecorded warm-up merge): performance.now around each animation-frame callback (headless
//   Chromium runs frames on a fixed 60 Hz clock, so gaps between frames say nothing); p95 and p99,
//   plain and at 4x CPU throttle (Emulation.setCPUThrottlingRate), a slow phone's speed
// - an idle board: how many frames draw, and their script time
// - the idle start screen: canvas calls a second (its decorations move), and with reduced motion
// - the wasm memory's size, at start and after the merges (it may grow, but should not in play)
import { PHONE, baseUrl, launch, newContext, openGame, state } from "../../tests/web/lib/browser.mjs";
import { openWithBoard, waitForSettled } from "../../tests/web/lib/game.mjs";
import { pairedBoard, recordMerges } from "./lib/merge-frames.mjs";

const LOADS = Number(process.env.QB_BENCH_LOADS || 10);
const MERGES = Number(process.env.QB_BENCH_MERGES || 12);
// QB_BENCH_THROTTLE=4 (or 1, or "1,4"): only the merge frames, at those throttle rates; to compare
// two builds run by turns on a shared machine.
const ONLY = process.env.QB_BENCH_THROTTLE ? process.env.QB_BENCH_THROTTLE.split(",").map(Number) : null;

// Times every animation-frame callback while recording, and keeps the wasm memory at hand.
function instrument() {
    window.__frameMs = [];
    window.__recording = false;
    const request = window.requestAnimationFrame.bind(window);
    window.__drawnMs = [];
    let drew = false;
    window.requestAnimationFrame = (cb) => request((t) => {
        drew = false;
        const t0 = performance.now();
        cb(t);
        const ms = performance.now() - t0;
        if (window.__recording) {
            window.__frameMs.push(ms);
            if (drew) window.__drawnMs.push(ms);
        }
    });
    // A frame drew when it painted anything on the canvas (a frame with nothing new paints nothing).
    for (const name of ["fillRect", "fill", "stroke", "drawImage"]) {
        const original = CanvasRenderingContext2D.prototype[name];
        CanvasRenderingContext2D.prototype[name] = function (...args) {
            drew = true;
            return original.apply(this, args);
        };
    }
    const keep = (result) => {
        const exports = (result.instance || result).exports;
        window.__wasmExports = exports;
        for (const v of Object.values(exports)) if (v instanceof WebAssembly.Memory) window.__wasmMemory = v;
        return result;
    };
    // sbrk(0) is the top of the heap: what the app has taken of its memory. The release build shortens
    // the wasm's export names, so it is called through the engine's module, caught as the page makes it.
    let create;
    Object.defineProperty(window, "createQuibrant", {
        configurable: true,
        get: () => create,
        set: (made) => {
            create = (...a) => made(...a).then((m) => {
                if (m._sbrk) window.__heapTop = () => m._sbrk(0);
                return m;
            });
        },
    });
    const streaming = WebAssembly.instantiateStreaming;
    if (streaming) WebAssembly.instantiateStreaming = (...a) => streaming.apply(WebAssembly, a).then(keep);
    const plain = WebAssembly.instantiate;
    WebAssembly.instantiate = (...a) => plain.apply(WebAssembly, a).then(keep);
}

// sbrk(0) is the top of the heap: what the app has taken of its memory at most. An optimised build
// minifies the wasm's export names; the engine's script maps "_sbrk" to the short one.
function heapTop(page) {
    return page.evaluate(async () => {
        if (window.__heapTop) return window.__heapTop();
        const exports = window.__wasmExports;
        if (!exports) return 0;
        if (exports.sbrk) return exports.sbrk(0);
        const script = document.querySelector('script[src*="quibrant."]');
        const text = script ? await (await fetch(script.src)).text() : "";
        const name = (text.match(/Module\["_sbrk"\]=Module\["asm"\]\["(\w+)"\]/) || [])[1];
        return name && exports[name] ? exports[name](0) : 0;
    });
}

const percentile = (values, p) => {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};
const kb = (bytes) => (bytes / 1024).toFixed(1);

const browser = await launch();

// --- first-load transfer ---
if (!ONLY) {
    const context = await newContext(browser, PHONE);
    const page = await context.newPage();
    const sizes = [];
    page.on("requestfinished", async (request) => {
        const s = await request.sizes();
        sizes.push({ path: new URL(request.url()).pathname, body: s.responseBodySize, headers: s.responseHeadersSize });
    });
    await page.goto(baseUrl());
    await page.waitForFunction(() => window.quibrant && window.quibrant.ready);
    await page.evaluate(() => window.quibrant.ready);
    // Browsers fetch the manifest only when they need it (to install): fetch it as they would.
    await page.evaluate(() => fetch(document.querySelector('link[rel="manifest"]').href, { cache: "no-store" }).then((r) => r.text()));
    await page.waitForTimeout(300);
    const counted = sizes.filter((s) => /(\/|\.html|\.css|\.js|\.wasm|\.webmanifest)$/.test(s.path) && !s.path.endsWith("sw.js"));
    const body = counted.reduce((a, s) => a + s.body, 0), headers = counted.reduce((a, s) => a + s.headers, 0);
    for (const s of counted) console.log(`  ${s.path}: ${kb(s.body)} KB`);
    console.log(`first-load transfer (gzip bodies): ${kb(body)} KB (${counted.length} files; headers add ${kb(headers)} KB)`);
    await context.close();
}

// --- navigation to the first drawn frame ---
if (!ONLY) {
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
        const context = await newContext(browser, PHONE);
        const page = await openGame(context);
        times.push(await page.evaluate(() => performance.getEntriesByName("quibrant-first-frame")[0].startTime));
        await context.close();
    }
    console.log(`navigation to first drawn frame: median ${percentile(times, 50).toFixed(1)} ms, ` +
        `max ${Math.max(...times).toFixed(1)} ms over ${LOADS} cold loads`);
}

// --- frame script time during merges, and memory; the merges again at 4x CPU throttle (a slow phone) ---
for (const throttle of ONLY || [1, 4]) {
    const context = await newContext(browser, PHONE);
    await context.addInitScript(instrument);
    const page = await openWithBoard(context, pairedBoard());
    if (throttle > 1) await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: throttle });
    const memoryAtStart = await page.evaluate(() => window.__wasmMemory && window.__wasmMemory.buffer.byteLength);
    const heapAtStart = await heapTop(page);
    // The first merge warms the JavaScript engine up and is not counted. Frames are timed from the
    // finger's lift until the board has settled: the flights, the merge, the fall and the refill.
    const merges = await recordMerges(page, MERGES);
    const ms = await page.evaluate(() => window.__frameMs);
    if (process.env.QB_BENCH_HIST) console.log(JSON.stringify(ms.map((x) => Math.round(x * 10) / 10)));
    const drawnMs = await page.evaluate(() => window.__drawnMs);
    const mergeLine = `frame script time during ${merges} merges${throttle > 1 ? ` at ${throttle}x CPU throttle` : ""}: ` +
        `p95 ${percentile(ms, 95).toFixed(3)} ms, p99 ${percentile(ms, 99).toFixed(3)} ms, ` +
        `median ${percentile(ms, 50).toFixed(3)} ms, max ${Math.max(...ms).toFixed(3)} ms over ${ms.length} frames; ` +
        `the ${drawnMs.length} frames that drew: p95 ${percentile(drawnMs, 95).toFixed(3)} ms, ` +
        `p99 ${percentile(drawnMs, 99).toFixed(3)} ms, median ${percentile(drawnMs, 50).toFixed(3)} ms`;
    if (throttle > 1 || ONLY) {
        console.log(mergeLine);
        await context.close();
        continue;
    }
    // An idle board: frames still run (timers advance) but draw nothing.
    await waitForSettled(page).catch(() => {});
    await page.waitForTimeout(3000);  // congratulations and toasts fade out
    await page.evaluate(() => {
        window.__frameMs = [];
        window.__drawnMs = [];
        window.__recording = true;
    });
    await page.waitForTimeout(2000);
    const idle = await page.evaluate(() => {
        window.__recording = false;
        return { ms: window.__frameMs, drawn: window.__drawnMs.length };
    });
    const memoryAfter = await page.evaluate(() => window.__wasmMemory && window.__wasmMemory.buffer.byteLength);
    const heapAfter = await heapTop(page);
    const final = await state(page);
    console.log(mergeLine);
    console.log(`idle board: ${idle.drawn} of ${idle.ms.length} frames drawn in 2 s, frame script time ` +
        `p95 ${percentile(idle.ms, 95).toFixed(3)} ms`);
    console.log(`wasm memory: ${(memoryAtStart / 1048576).toFixed(2)} MiB at start, ` +
        `${(memoryAfter / 1048576).toFixed(2)} MiB after the merges (score ${final.score}, ` +
        `${memoryAfter > memoryAtStart ? "GREW during play" : "no growth"}); ` +
        `top of the heap (static data, stack, allocations) ${(heapAtStart / 1048576).toFixed(2)} MiB at start, ` +
        `${(heapAfter / 1048576).toFixed(2)} MiB after`);
    await context.close();
}
// --- the idle start screen: every call of a 2D-context method, over 3 s after it has settled ---
function countCanvasCalls() {
    window.__canvasCalls = 0;
    window.__paintCalls = 0;  // the calls that paint: fills, strokes, images, text
    const paints = new Set(["fill", "fillRect", "stroke", "strokeRect", "drawImage", "fillText", "strokeText"]);
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
        const d = Object.getOwnPropertyDescriptor(proto, name);
        if (typeof d.value !== "function" || name === "constructor") continue;
        const paint = paints.has(name);
        proto[name] = function (...args) {
            window.__canvasCalls++;
            if (paint) window.__paintCalls++;
            return d.value.apply(this, args);
        };
    }
}
for (const reducedMotion of ONLY ? [] : ["no-preference", "reduce"]) {
    const context = await browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
        deviceScaleFactor: PHONE.deviceScaleFactor, hasTouch: true, isMobile: true, reducedMotion });
    await context.addInitScript(countCanvasCalls);
    const page = await openGame(context);
    await page.waitForTimeout(2000);
    const count = () => page.evaluate(() => [window.__canvasCalls, window.__paintCalls]);
    const before = await count();
    await page.waitForTimeout(3000);
    const after = await count();
    console.log(`idle start screen (${reducedMotion === "reduce" ? "reduced motion" : "full motion"}): ` +
        `${Math.round((after[0] - before[0]) / 3)} canvas calls a second, ` +
        `${Math.round((after[1] - before[1]) / 3)} of them painting`);
    await context.close();
}

await browser.close();
