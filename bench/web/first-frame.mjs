// Where the first frame's time goes (not a test), for the game and for a floor beside it: over several
// cold loads, the median time from navigation to the end of each step, plain and at 4x CPU throttle.
//   fetched    the page's scripts and its wasm are all in
//   compiled   the wasm's compile and instantiation are done (streaming or not, compiled first and
//              instantiated later or in one call; compile: from the later of the first call and
//              the last byte to the end of the last call)
//   started    the runtime and the first scene are built (the first animation frame is asked for, or
//              the first frame begins without one: the page's "quibrant-first-frame-start" mark)
//   drawn      the first frame is drawn (the page's "quibrant-first-frame" mark, after its draw calls)
//   shown      the next animation frame after it begins (the drawn frame has been committed to the
//              screen by then)
// The game is measured where a player opens it (the splash) and on a board (?scene=NewGame); the
// floor is bench/web/floor (one colour on a canvas of the same size, from the same em++ and options;
// bench/web/floor/build.sh), served by a second quibrant-server. Loads of the pages alternate, so a
// busy machine slows them alike; the ratio is the game's median over the floor's.
// Playwright drives the browser through DevTools with its network domain on, which records the
// script stack of every request: a page's first fetch() then collects the source positions of every
// function on its stack, the page script's whole scope included (measured: 15 ms for a first fetch
// from inside a 165 KB function, 0.6 ms without DevTools; 4-8 ms of the game's load plain, about 30
// at 4x). Players do not pay that; both pages here do, the game more (a larger script).
//   QB_WEB_URL=http://127.0.0.1:8080/ QB_FLOOR_URL=http://127.0.0.1:8081/ node bench/web/first-frame.mjs
//   (QB_BENCH_LOADS: loads of each page at each speed, default 8; without QB_FLOOR_URL, no floor;
//   QB_BEFORE_URL: another build of the game served beside, measured in the same run, for a change's
//   before and after)
import { PHONE, answeredConsent, baseUrl, launch, newContext } from "../../tests/web/lib/browser.mjs";

const LOADS = Number(process.env.QB_BENCH_LOADS || 8);
const FIRST_FRAME = "quibrant-first-frame";

// Runs in the page before its own scripts: times the wasm's compile and instantiation, whichever
// entry point the page takes, the first animation frame asked for and the one after the first frame;
// says on the console when that one begins, so that the benchmark waits without running anything in
// the page meanwhile (Playwright's waiting functions put their own script into the page, in the main
// thread's way).
function instrument(mark) {
    const t = (window.__firstFrame = {});
    // A page may compile first and instantiate the module later: "how" names the calls in order, the
    // start is the first call's and the end the last one's.
    const wrap = (name) => {
        const original = WebAssembly[name];
        if (!original) return;
        WebAssembly[name] = (...a) => {
            t.how = t.how ? t.how + "+" + name : name;
            if (t.wasmStart === undefined) t.wasmStart = performance.now();
            return original.apply(WebAssembly, a).then((r) => {
                t.wasmEnd = performance.now();
                return r;
            });
        };
    };
    wrap("compileStreaming");
    wrap("compile");
    wrap("instantiateStreaming");
    wrap("instantiate");
    const request = window.requestAnimationFrame;
    window.requestAnimationFrame = function (cb) {
        if (t.frameAsked === undefined) t.frameAsked = performance.now();
        return request.call(window, cb);
    };
    const markIt = performance.mark.bind(performance);
    performance.mark = (name, options) => {
        const entry = markIt(name, options);
        if (name === mark && t.shown === undefined) {
            t.shown = 0;
            request.call(window, () => {
                t.shown = performance.now();
                console.debug("first-frame-benchmark: shown");
            });
        }
        return entry;
    };
}

async function load(browser, url, throttle) {
    const context = await newContext(browser, PHONE);
    await answeredConsent(context);
    await context.addInitScript(instrument, FIRST_FRAME);
    const page = await context.newPage();
    // Throttled from before the navigation: the whole load runs at that speed.
    if (throttle > 1) await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: throttle });
    const shown = page.waitForEvent("console", { predicate: (m) => m.text() === "first-frame-benchmark: shown", timeout: 30000 });
    await page.goto(url, { waitUntil: "commit" });
    await shown;
    const r = await page.evaluate((mark) => {
        const t = window.__firstFrame;
        const resources = performance.getEntriesByType("resource");
        const fetched = Math.max(...resources.filter((e) => /\.(js|wasm)$/.test(new URL(e.name).pathname)).map((e) => e.responseEnd));
        const wasm = resources.find((e) => new URL(e.name).pathname.endsWith(".wasm"));
        return {
            how: t.how, fetched, wasmStart: t.wasmStart, compiled: t.wasmEnd,
            started: Math.min(t.frameAsked ?? Infinity, performance.getEntriesByName(mark + "-start")[0]?.startTime ?? Infinity),
            // Compile and instantiation alone: from their call, or from the last byte when that came later.
            compile: t.wasmEnd - Math.max(t.wasmStart, wasm ? wasm.responseEnd : 0),
            drawn: performance.getEntriesByName(mark)[0].startTime,
            shown: t.shown,
        };
    }, FIRST_FRAME);
    await context.close();
    return r;
}

const median = (values) => {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.floor(s.length / 2)];
};

const pages = [["game (splash)", baseUrl()], ["game (board)", baseUrl() + "?scene=NewGame"]];
const beforeUrl = process.env.QB_BEFORE_URL;
if (beforeUrl) {
    const before = beforeUrl.endsWith("/") ? beforeUrl : beforeUrl + "/";
    pages.push(["before (splash)", before], ["before (board)", before + "?scene=NewGame"]);
}
const floorUrl = process.env.QB_FLOOR_URL;
if (floorUrl) pages.push(["floor", floorUrl]);
else console.log("first frame: QB_FLOOR_URL is not set, so the floor is not measured (bench/web/run.sh serves it)");

const browser = await launch();
for (const throttle of [1, 4]) {
    const rows = pages.map(() => []);
    for (let i = 0; i < LOADS; ++i)
        for (let p = 0; p < pages.length; ++p) rows[p].push(await load(browser, pages[p][1], throttle));
    const speed = throttle > 1 ? `at ${throttle}x CPU throttle` : "plain";
    console.log(`first frame ${speed}, medians of ${LOADS} cold loads (ms after navigation):`);
    const floorDrawn = floorUrl ? median(rows[rows.length - 1].map((r) => r.drawn)) : NaN;
    const floorShown = floorUrl ? median(rows[rows.length - 1].map((r) => r.shown)) : NaN;
    pages.forEach(([name], p) => {
        const m = (k) => median(rows[p].map((r) => r[k]));
        // Each phase's own length, load by load: a slow fetch on a busy machine does not move the rest.
        const d = (from, to) => median(rows[p].map((r) => r[to] - (from ? r[from] : 0))).toFixed(1).padStart(6);
        const ratio = floorUrl && name !== "floor"
            ? `; ${(m("drawn") / floorDrawn).toFixed(2)}x the floor drawn, ${(m("shown") / floorShown).toFixed(2)}x shown` : "";
        console.log(`  ${name.padEnd(15)} drawn ${m("drawn").toFixed(1).padStart(6)}, shown ${m("shown").toFixed(1).padStart(6)}` +
            `${ratio}\n  ${"".padEnd(15)} phases: fetch ${d("", "fetched")}, to compiled ${d("fetched", "compiled")} ` +
            `(${rows[p][0].how} ${m("compile").toFixed(1)} after the bytes), start ${d("compiled", "started")}, ` +
            `draw ${d("started", "drawn")}, to shown ${d("drawn", "shown")}`);
    });
}
await browser.close();
