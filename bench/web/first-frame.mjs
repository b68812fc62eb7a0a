// Where the first frame's time goes (not a test): over several cold loads, the median time from
// navigation to the end of each step: the wasm's fetch, its compile and instantiation (streaming or
// not), and the first drawn frame (the runtime's start, the first scene's build and its first draw),
// plain and at 4x CPU throttle.
//   QB_WEB_URL=http://127.0.0.1:8080/ node bench/web/first-frame.mjs    (QB_BENCH_LOADS: loads, default 8)
import { PHONE, answeredConsent, baseUrl, launch, newContext, waitReady } from "../../tests/web/lib/browser.mjs";

const LOADS = Number(process.env.QB_BENCH_LOADS || 8);

// Times the wasm's compile and instantiation, whichever entry point the page takes.
function timeInstantiation() {
    window.__wasm = {};
    const wrap = (name) => {
        const original = WebAssembly[name];
        if (!original) return;
        WebAssembly[name] = (...a) => {
            window.__wasm.how = name;
            window.__wasm.start = performance.now();
            return original.apply(WebAssembly, a).then((r) => {
                window.__wasm.end = performance.now();
                return r;
            });
        };
    };
    wrap("instantiateStreaming");
    wrap("instantiate");
}

const median = (values) => {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.floor(s.length / 2)];
};

const browser = await launch();
for (const throttle of [1, 4]) {
    const rows = [];
    let how = "";
    for (let i = 0; i < LOADS; ++i) {
        const context = await newContext(browser, PHONE);
        await context.addInitScript(timeInstantiation);
        await answeredConsent(context);
        // Throttled from before the navigation: the whole load runs at that speed.
        const page = await context.newPage();
        if (throttle > 1) await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: throttle });
        await page.goto(baseUrl() + "?scene=NewGame");
        await waitReady(page);
        const r = await page.evaluate(() => {
            const wasm = performance.getEntriesByType("resource").find((e) => e.name.endsWith(".wasm"));
            const scripts = performance.getEntriesByType("resource").filter((e) => e.name.endsWith(".js"));
            return {
                scripts: Math.max(...scripts.map((e) => e.responseEnd)),
                wasmFetch: wasm ? wasm.responseEnd : 0,
                start: window.__wasm.start, end: window.__wasm.end, how: window.__wasm.how,
                frame: performance.getEntriesByName("quibrant-first-frame")[0].startTime,
            };
        });
        how = r.how;
        rows.push(r);
        await context.close();
    }
    const m = (k) => median(rows.map((r) => r[k])).toFixed(1);
    const compile = median(rows.map((r) => r.end - Math.max(r.start, r.how === "instantiate" ? r.wasmFetch : r.start)));
    const after = median(rows.map((r) => r.frame - r.end));
    console.log(`first frame${throttle > 1 ? ` at ${throttle}x CPU throttle` : ""}: scripts fetched at ${m("scripts")} ms, ` +
        `wasm fetched at ${m("wasmFetch")} ms, ${how} from ${m("start")} to ${m("end")} ms ` +
        `(compile and instantiate ${compile.toFixed(1)} ms after the bytes), first frame at ${m("frame")} ms ` +
        `(runtime start, first scene and first draw ${after.toFixed(1)} ms); medians of ${LOADS} cold loads`);
}
await browser.close();
