// The screens that wait for the player, in headless Chromium (not a test): the start screen, the
// settings pop-up, the tutorial, the idle board, the pause pop-up and the game-over screen. Canvas
// calls a second (all of them, and those that paint) over 3 s once each screen has settled, and frame
// script time, with CPU throttling (QB_BENCH_THROTTLE, e.g. 4) when asked. Screenshots of each go to QB_BENCH_SHOTS
// (a folder) when it is set.
//   QB_WEB_URL=http://127.0.0.1:8080/ node bench/web/idle-screens.mjs    (bench/web/run.sh runs it)
import { mkdirSync } from "node:fs";

import { PHONE, launch, openGame, waitForState } from "../../tests/web/lib/browser.mjs";
import { press } from "../../tests/web/lib/game.mjs";

const THROTTLE = Number(process.env.QB_BENCH_THROTTLE || 1);
const SHOTS = process.env.QB_BENCH_SHOTS || "";

function countCanvasCalls() {
    window.__canvasCalls = 0;
    window.__paintCalls = 0;  // the calls that paint: fills, strokes, images, text
    window.__byName = {};
    const paints = new Set(["fill", "fillRect", "stroke", "strokeRect", "drawImage", "fillText", "strokeText"]);
    const proto = CanvasRenderingContext2D.prototype;
    for (const name of Object.getOwnPropertyNames(proto)) {
        const d = Object.getOwnPropertyDescriptor(proto, name);
        if (typeof d.value !== "function" || name === "constructor") continue;
        const paint = paints.has(name);
        proto[name] = function (...args) {
            window.__canvasCalls++;
            window.__byName[name] = (window.__byName[name] || 0) + 1;
            if (paint) window.__paintCalls++;
            return d.value.apply(this, args);
        };
    }
    window.__frameMs = [];
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => request((t) => {
        const t0 = performance.now();
        cb(t);
        window.__frameMs.push(performance.now() - t0);
    });
}

const percentile = (values, p) => {
    const s = [...values].sort((a, b) => a - b);
    return s.length ? s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))] : 0;
};

async function measure(page, name) {
    await page.waitForTimeout(1500);
    const read = () => page.evaluate(() => ({ calls: window.__canvasCalls, paints: window.__paintCalls,
        byName: { ...window.__byName } }));
    await page.evaluate(() => (window.__frameMs = []));
    const a = await read();
    await page.waitForTimeout(3000);
    const b = await read();
    const ms = await page.evaluate(() => window.__frameMs);
    const top = Object.entries(b.byName).map(([k, v]) => [k, v - (a.byName[k] || 0)]).filter(([, v]) => v > 0)
        .sort((x, y) => y[1] - x[1]).slice(0, 4).map(([k, v]) => `${k} ${Math.round(v / 3)}`).join(", ");
    console.log(`${name}: ${Math.round((b.calls - a.calls) / 3)} canvas calls a second, ` +
        `${Math.round((b.paints - a.paints) / 3)} of them painting (${top || "none"}); frame script time ` +
        `p95 ${percentile(ms, 95).toFixed(3)} ms, median ${percentile(ms, 50).toFixed(3)} ms` +
        (THROTTLE > 1 ? ` at ${THROTTLE}x CPU throttle` : ""));
    if (SHOTS) await page.screenshot({ path: `${SHOTS}/${name.replace(/[^a-z]+/gi, "-")}.png` });
}

if (SHOTS) mkdirSync(SHOTS, { recursive: true });
const browser = await launch();
async function open(scene, path = "") {
    const context = await browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
        deviceScaleFactor: PHONE.deviceScaleFactor, hasTouch: true, isMobile: true });
    await context.addInitScript(countCanvasCalls);
    const page = await openGame(context, path, { scene });
    if (THROTTLE > 1) {
        const cdp = await context.newCDPSession(page);
        await cdp.send("Emulation.setCPUThrottlingRate", { rate: THROTTLE });
    }
    return { context, page };
}

{
    const { context, page } = await open("NewGame");
    await measure(page, "start screen");
    await press(page, "SettingsButton");
    await waitForState(page, (s) => s.active.includes("settingPopUp"), "the settings pop-up");
    await measure(page, "settings pop-up");
    await context.close();
}
{
    const { context, page } = await open("Tutorial");
    await measure(page, "tutorial (its hand moving)");
    await context.close();
}
{
    const { context, page } = await open("NewGame");
    await press(page, "PlayButton");
    await waitForState(page, (s) => s.settled, "a settled board");
    await page.waitForTimeout(2500);  // praise and toasts fade out
    await measure(page, "idle board");
    await press(page, "PauseButton");
    await waitForState(page, (s) => s.gameState === "Pause" && s.active.includes("PauseScreen"), "the pause pop-up");
    await measure(page, "pause pop-up");
    await context.close();
}
{
    // The makers' E key ends the game although moves remain.
    const { context, page } = await open("NewGame", "?dev");
    await press(page, "PlayButton");
    await waitForState(page, (s) => s.settled, "a settled board");
    await page.keyboard.press("e");
    await waitForState(page, (s) => s.active.includes("GameOverScreen"), "the game-over screen", 8000);
    await measure(page, "game-over screen");
    await context.close();
}
await browser.close();
