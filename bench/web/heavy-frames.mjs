// The heaviest merge frames at a CPU throttle and where their script time went: each animation-frame
// callback is timed, and so are the calls inside it to the canvas's text and bitmap methods, the
// accessibility layer, storage and audio (the same board and merges as web-bench.mjs).
//   QB_WEB_URL=http://127.0.0.1:8080/ [QB_BENCH_THROTTLE=4] node bench/web/heavy-frames.mjs [MERGES] [TOP]
import { PHONE, launch, newContext } from "../../tests/web/lib/browser.mjs";
import { openWithBoard } from "../../tests/web/lib/game.mjs";
import { pairedBoard, recordMerges, timeFrames } from "./lib/merge-frames.mjs";

const MERGES = Number(process.argv[2] || 12);
const TOP = Number(process.argv[3] || 12);
const THROTTLE = Number(process.env.QB_BENCH_THROTTLE || 4);

const CALLS = {
    prototypes: [
        ...["drawImage", "fillText", "measureText", "fill", "fillRect", "clip"].map((m) => ["CanvasRenderingContext2D", m, m]),
        ...["fillText", "measureText"].map((m) => ["OffscreenCanvasRenderingContext2D", m, "offscreen " + m]),
        ["OffscreenCanvas", "transferToImageBitmap", "transferToImageBitmap"],
        ["Storage", "setItem", "localStorage.setItem"],
        ["AudioContext", "createBufferSource", "createBufferSource"],
        ["AudioBufferSourceNode", "start", "audio start"],
    ],
    hooks: { render: "render (whole)", access: "access layer", audio: "audio" },
};

// Which labels were rasterised in the frame (their font's size and text). Added after timeFrames, so
// that it runs inside the timed fillText.
function nameLabels() {
    if (typeof OffscreenCanvasRenderingContext2D === "undefined") return;
    const fillText = OffscreenCanvasRenderingContext2D.prototype.fillText;
    OffscreenCanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
        const parts = window.__frameParts();
        if (parts) parts[`[${this.font.split(" ").slice(0, 2).join(" ").replace(/ system-ui.*/, "")} "${text}"]`] = 0.1;
        return fillText.call(this, text, ...rest);
    };
}

const browser = await launch();
const context = await newContext(browser, PHONE);
await context.addInitScript(timeFrames, CALLS);
await context.addInitScript(nameLabels);
const page = await openWithBoard(context, pairedBoard());
await (await context.newCDPSession(page)).send("Emulation.setCPUThrottlingRate", { rate: THROTTLE });
await recordMerges(page, MERGES, (p) => p.evaluate(() => window.__frames.push({ lift: true })));
const frames = await page.evaluate(() => window.__frames);
await browser.close();
// Each frame's place after its merge's lift (0: the first frame after it).
let since = 0;
const timed = [];
for (const f of frames) {
    if (f.lift) since = 0;
    else timed.push({ ...f, since: since++ });
}
timed.sort((a, b) => b.ms - a.ms);
console.log(`${timed.length} frames at ${THROTTLE}x; the ${TOP} heaviest (ms, frame after the lift, then its parts):`);
for (const f of timed.slice(0, TOP)) {
    const parts = Object.entries(f.parts).filter(([, ms]) => ms >= 0.1).sort((a, b) => b[1] - a[1])
        .map(([k, ms]) => `${k} ${ms.toFixed(1)}`).join(", ");
    console.log(`${f.ms.toFixed(1).padStart(6)}  #${String(f.since).padEnd(3)} ${parts}`);
}
