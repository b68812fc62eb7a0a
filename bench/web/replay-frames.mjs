// The page's drawing alone, two versions side by side: the draw calls of a chain of merges are taken
// from the game once (the engine's buffers as the page receives them), then replayed frame by frame,
// one a display frame, by each version of the renderer's scripts in a bare page, by turns, at a CPU
// throttle. Without the engine, the accessibility layer and the rest of the page, what differs between
// the two is only the renderer, so a few rounds tell apart changes too small for web-bench.mjs.
//   QB_WEB_URL=http://127.0.0.1:8080/ [QB_BENCH_THROTTLE=4] node bench/web/replay-frames.mjs A_DIR B_DIR [ROUNDS] [MERGES]
// A_DIR and B_DIR hold the renderer's scripts (src/ports/web/js of two trees); the frames come from the
// build at QB_WEB_URL, so only changes to the page's scripts compare here. A gain here still needs
// web-bench.mjs in the game: drawing coins from bitmaps replayed 20% faster and made the game's merge
// frames slower. Prints the p50/p95/p99 of each version's render calls per round, then the medians.
// QB_FRAMES=file keeps the frames for the next run; instead of the rounds, QB_COUNT=1 counts each
// version's canvas calls by kind, QB_IMAGES=1 times its image draws by source, QB_CALLS=0,31 times the
// calls of those frames, QB_PROFILE=1 lists B's functions by self time; QB_TOP=N adds B's N slowest frames.
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { PHONE, launch, newContext } from "../../tests/web/lib/browser.mjs";
import { openWithBoard } from "../../tests/web/lib/game.mjs";
import { pairedBoard, recordMerges } from "./lib/merge-frames.mjs";

const [A_DIR, B_DIR] = process.argv.slice(2, 4);
const ROUNDS = Number(process.argv[4] || 6);
const MERGES = Number(process.argv[5] || 8);
const THROTTLE = Number(process.env.QB_BENCH_THROTTLE || 4);
const PARTS = ["page-helpers.js", "icons.js", "label-cache.js", "canvas-renderer.js"];

// Copies what each render call reads from the wasm's memory while window.__recording is set.
function capture() {
    window.__captured = [];
    window.__recording = false;
    let module = null;
    let create;
    Object.defineProperty(window, "createQuibrant", {
        configurable: true,
        get: () => create,
        set: (made) => {
            create = (options, ...rest) => {
                const render = options.qbWeb.render;
                options.qbWeb.render = (items, count, points, strings, length, w, h, dpr, clip) => {
                    if (window.__recording && module) {
                        const f = module.HEAPF32, o = items >> 2;
                        let pointCount = 1;
                        for (let i = 0; i < count; ++i)
                            if (f[o + i * 26] === 3) pointCount = Math.max(pointCount, f[o + i * 26 + 20] + f[o + i * 26 + 21]);
                        window.__captured.push({
                            items: Array.from(f.subarray(o, o + count * 26)), count,
                            points: Array.from(f.subarray(points >> 2, (points >> 2) + pointCount * 2)),
                            strings: length >= 0 ? module.UTF8ToString(strings, length) : null, length,
                            w, h, dpr, clip: Array.from(f.subarray(clip >> 2, (clip >> 2) + 17)),
                        });
                    }
                    return render(items, count, points, strings, length, w, h, dpr, clip);
                };
                return made(options, ...rest).then((m) => (module = m));
            };
        },
    });
}

const browser = await launch();
// QB_FRAMES=file: the frames are read from that file when it exists, else taken and written to it, so
// that several comparisons replay the same frames.
const saved = process.env.QB_FRAMES;
let frames;
if (saved && existsSync(saved)) {
    frames = JSON.parse(readFileSync(saved, "utf8"));
} else {
    const context = await newContext(browser, PHONE);
    await context.addInitScript(capture);
    const game = await openWithBoard(context, pairedBoard());
    await recordMerges(game, MERGES);
    frames = { background: await game.evaluate(() => getComputedStyle(document.body).backgroundColor),
        list: await game.evaluate(() => window.__captured) };
    await context.close();
    if (saved) writeFileSync(saved, JSON.stringify(frames));
}
const background = frames.background;
// The first captured frame after a gap may refer to a string table sent before the capture began:
// frames are replayed from the first one that sends its table.
const replayed = frames.list.slice(frames.list.findIndex((f) => f.strings !== null));

// One page per version, each with its own copy of the scripts in one scope, as the page joins them.
async function versionPage(dir) {
    const c = await newContext(browser, PHONE);
    const page = await c.newPage();
    await page.setContent(`<body style="margin:0;background:${background}"><canvas id="c" ` +
        `style="width:${PHONE.width}px;height:${PHONE.height}px;display:block"></canvas></body>`);
    const source = PARTS.map((p) => readFileSync(`${dir}/${p}`, "utf8")).join("\n");
    await page.addScriptTag({ content: `(() => {\n${source}\nwindow.__Renderer = CanvasRenderer;\n})();` });
    await page.evaluate((all) => {
        window.__frames = all;
        window.__renderer = new window.__Renderer(document.getElementById("c"));
    }, replayed);
    await (await c.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: THROTTLE });
    return page;
}

/// Plays every frame once, one per animation frame, and returns each render call's time (ms).
function playOnce(page) {
    return page.evaluate(() => new Promise((done) => {
        const times = [];
        let i = 0;
        const strings = { text: "" };
        const step = () => {
            if (i >= window.__frames.length) return done(times);
            const fr = window.__frames[i++];
            // The frame's buffers laid out in one memory: items, then points, then the redrawn areas.
            const heap = new Float32Array(fr.items.length + fr.points.length + 17);
            heap.set(fr.items, 0);
            heap.set(fr.points, fr.items.length);
            heap.set(fr.clip, fr.items.length + fr.points.length);
            if (fr.strings !== null) strings.text = fr.strings;
            const module = { HEAPF32: heap, UTF8ToString: () => strings.text };
            const t0 = performance.now();
            window.__renderer.render(module, 0, fr.count, fr.items.length * 4, 0, fr.length, fr.w, fr.h, fr.dpr,
                (fr.items.length + fr.points.length) * 4);
            times.push(performance.now() - t0);
            requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
    }));
}

const percentile = (values, p) => {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};
const median = (values) => percentile(values, 50);

const pages = [await versionPage(A_DIR), await versionPage(B_DIR)];
// Two plays to warm up: the label bitmaps and the pictures' bitmaps get made, the scripts compiled.
for (const page of pages) for (let k = 0; k < 2; ++k) await playOnce(page);
// The canvas calls of one play by each version, by kind (methods and settings).
if (process.env.QB_COUNT) {
    for (const page of pages) {
        await page.evaluate(() => {
            window.__calls = {};
            const proto = CanvasRenderingContext2D.prototype;
            for (const name of Object.getOwnPropertyNames(proto)) {
                const d = Object.getOwnPropertyDescriptor(proto, name);
                const count = () => (window.__calls[name] = (window.__calls[name] || 0) + 1);
                if (typeof d.value === "function" && name !== "constructor")
                    proto[name] = function (...a) { count(); return d.value.apply(this, a); };
                else if (d.set) Object.defineProperty(proto, name, { ...d, set(v) { count(); d.set.call(this, v); } });
            }
        });
        await playOnce(page);
        const calls = await page.evaluate(() => window.__calls);
        const total = Object.values(calls).reduce((a, x) => a + x, 0);
        console.log(`${total} calls:`, JSON.stringify(Object.fromEntries(Object.entries(calls).sort((a, b) => b[1] - a[1]))));
    }
    process.exit(0);
}
// QB_IMAGES=1: the time of the image draws of one play of each version, by their source.
if (process.env.QB_IMAGES) {
    for (const page of pages) {
        await page.evaluate(() => {
            window.__images = {};
            const proto = CanvasRenderingContext2D.prototype, draw = proto.drawImage;
            proto.drawImage = function (img, ...a) {
                const t0 = performance.now();
                draw.call(this, img, ...a);
                const k = `${img.constructor.name} ${img.width}x${img.height} ${a.length} args`;
                const e = (window.__images[k] ||= { n: 0, ms: 0 });
                e.n++, e.ms += performance.now() - t0;
            };
        });
        for (let k = 0; k < 3; ++k) await playOnce(page);
        const all = Object.entries(await page.evaluate(() => window.__images)).sort((a, b) => b[1].ms - a[1].ms);
        for (const [k, e] of all.slice(0, 12)) console.log(`${e.ms.toFixed(1).padStart(8)} ms ${String(e.n).padStart(5)}x ${(1000 * e.ms / e.n).toFixed(1)} us  ${k}`);
        console.log("--");
    }
    process.exit(0);
}
// QB_CALLS=0,31: the time of every canvas call in those frames, by method, over 3 plays of each version.
if (process.env.QB_CALLS) {
    for (const page of pages) {
        await page.evaluate((which) => {
            window.__callMs = {};
            window.__which = new Set(which);
            const proto = CanvasRenderingContext2D.prototype;
            for (const name of Object.getOwnPropertyNames(proto)) {
                const d = Object.getOwnPropertyDescriptor(proto, name);
                const add = (t0) => {
                    if (!window.__timing) return;
                    const e = (window.__callMs[name] ||= { n: 0, ms: 0 });
                    e.n++, e.ms += performance.now() - t0;
                };
                if (typeof d.value === "function" && name !== "constructor")
                    proto[name] = function (...a) { const t0 = performance.now(); const r = d.value.apply(this, a); add(t0); return r; };
                else if (d.set) Object.defineProperty(proto, name, { ...d, set(v) { const t0 = performance.now(); d.set.call(this, v); add(t0); } });
            }
            const render = window.__renderer.render;
            let frame = 0;
            window.__renderer.render = function (...a) {
                window.__timing = window.__which.has(frame++ % window.__frames.length);
                const t0 = performance.now();
                const r = render.apply(this, a);
                if (window.__timing) {
                    const e = (window.__callMs["(render)"] ||= { n: 0, ms: 0 });
                    e.n++, e.ms += performance.now() - t0;
                }
                window.__timing = false;
                return r;
            };
        }, process.env.QB_CALLS.split(",").map(Number));
        for (let k = 0; k < 3; ++k) await playOnce(page);
        const all = Object.entries(await page.evaluate(() => window.__callMs)).sort((a, b) => b[1].ms - a[1].ms);
        console.log(all.slice(0, 14).map(([k, e]) => `${k} ${e.ms.toFixed(1)}/${e.n}`).join(", "));
    }
    process.exit(0);
}
// QB_PROFILE=1: the functions with the most self time in one play of B (the sampling profiler).
if (process.env.QB_PROFILE) {
    const cdp = await pages[1].context().newCDPSession(pages[1]);
    await cdp.send("Profiler.enable");
    await cdp.send("Profiler.setSamplingInterval", { interval: 50 });
    await cdp.send("Profiler.start");
    for (let k = 0; k < 3; ++k) await playOnce(pages[1]);
    const { profile } = await cdp.send("Profiler.stop");
    const self = new Map(), byFunction = new Map();
    profile.samples.forEach((id, i) => self.set(id, (self.get(id) || 0) + (profile.timeDeltas[i] || 0)));
    for (const node of profile.nodes) {
        const key = `${node.callFrame.functionName || "(anonymous)"}:${node.callFrame.lineNumber + 1}`;
        byFunction.set(key, (byFunction.get(key) || 0) + (self.get(node.id) || 0));
    }
    for (const [key, us] of [...byFunction].sort((a, b) => b[1] - a[1]).slice(0, 30)) console.log(`${(us / 1000).toFixed(1).padStart(8)}  ${key}`);
    process.exit(0);
}
const figures = [[], []], plays = [[], []];
console.log(`${replayed.length} frames at ${THROTTLE}x; render call time (ms) per round:`);
for (let r = 0; r < ROUNDS; ++r) {
    const order = r % 2 ? [1, 0] : [0, 1];
    for (const v of order) {
        const t = await playOnce(pages[v]);
        plays[v].push(t);
        const sum = t.reduce((a, x) => a + x, 0);
        figures[v].push({ p50: median(t), p95: percentile(t, 95), p99: percentile(t, 99), mean: sum / t.length });
    }
    const line = (v) => `${"AB"[v]} p50 ${figures[v][r].p50.toFixed(3)} p95 ${figures[v][r].p95.toFixed(3)} ` +
        `p99 ${figures[v][r].p99.toFixed(3)} mean ${figures[v][r].mean.toFixed(3)}`;
    console.log(`round ${r + 1}: ${line(0)} | ${line(1)}`);
}
// QB_TOP=N: the N frames B took longest on (median over the rounds), with what they hold.
if (process.env.QB_TOP) {
    const per = replayed.map((fr, i) => ({ i, a: median(plays[0].map((t) => t[i])), b: median(plays[1].map((t) => t[i])), fr }));
    per.sort((x, y) => y.b - x.b);
    for (const { i, a, b, fr } of per.slice(0, Number(process.env.QB_TOP)))
        console.log(`#${i}: A ${a.toFixed(2)} B ${b.toFixed(2)} ms, ${fr.count} items, ${fr.clip[0] ? fr.clip[0] + " areas" : "whole"}, ` +
            `${fr.strings === null ? "same strings" : "new strings"}`);
}
for (const v of [0, 1]) {
    const f = (k) => {
        const xs = figures[v].map((x) => x[k]);
        return `${k} ${median(xs).toFixed(3)} (${Math.min(...xs).toFixed(3)}-${Math.max(...xs).toFixed(3)})`;
    };
    console.log(`${"AB"[v]} ${v ? B_DIR : A_DIR}: medians ${f("p50")}, ${f("p95")}, ${f("p99")}, ${f("mean")}`);
}
await browser.close();
