// What the merge benchmarks share: the board they play on, the finger on its next chain, and the
// timing of every animation-frame callback with the time spent in chosen calls inside it.
import { centre, findChain } from "../../../tests/web/lib/boards.mjs";
import { state, touchDrag, waitForState } from "../../../tests/web/lib/browser.mjs";
import { waitForSettled } from "../../../tests/web/lib/game.mjs";

// Pairs and doubles everywhere, so that many merges in a row find a chain.
export function pairedBoard() {
    const numbers = [];
    for (let c = 0; c < 5; ++c) numbers.push([2, 2, 4, 4, 8, 8, 16, 16].map((n, r) => n * 2 ** ((c + (r >> 1)) % 3)));
    return numbers;
}

/// Waits for the board to settle and drags a finger along its next chain (of three, else of two),
/// still down: { before, lift } (the settled state, and the call that lifts the finger), or null once
/// the game is over or has no chain left.
export async function holdNextChain(page) {
    if ((await state(page)).gameState === "GameOver") return null;
    const before = await waitForSettled(page);
    const chain = findChain(before, 3) || findChain(before, 2);
    if (!chain) return null;
    const points = chain.map(([c, r]) => centre(before.board[r + c * before.rows].rect));
    return { before, lift: await touchDrag(page, points, { steps: 3, lift: false }) };
}

/// Plays up to `count` + 1 merges on `page` and records (window.__recording) each one but the first,
/// which warms the JavaScript engine up, from the finger's lift until the board has settled: the
/// flights, the merge, the fall and the refill. `beforeLift(page)` runs just before each lift. Returns
/// the number of merges recorded.
export async function recordMerges(page, count, beforeLift = async () => {}) {
    let merges = 0;
    for (let i = 0; i <= count; ++i) {
        const held = await holdNextChain(page);
        if (!held) break;
        const { before, lift } = held;
        if (i > 0) await page.evaluate(() => (window.__recording = true));
        await beforeLift(page);
        await lift();
        await waitForState(page, (x) => x.score > before.score, "the merge");
        await waitForSettled(page).catch(() => {});
        await page.evaluate(() => (window.__recording = false));
        if (i > 0) merges++;
    }
    return merges;
}

/// Runs in the page before its scripts (context.addInitScript(timeFrames, calls)): each frame callback
/// is timed into window.__frames ({ ms, parts }) while window.__recording is set (each idle callback
/// into window.__idleMs), and `parts` adds up
/// the time of the calls named in `calls`: `prototypes` ([global class name, method, label]) and
/// `hooks` (the page's hooks for the engine, method -> label, wrapped as the page hands them over).
export function timeFrames(calls) {
    window.__frames = [];
    window.__recording = false;
    let parts = null;
    const wrap = (target, name, label) => {
        const original = target && target[name];
        if (typeof original !== "function") return;
        target[name] = function (...args) {
            if (!parts) return original.apply(this, args);
            const t0 = performance.now();
            try {
                return original.apply(this, args);
            } finally {
                parts[label] = (parts[label] || 0) + performance.now() - t0;
            }
        };
    };
    for (const [owner, name, label] of calls.prototypes || []) wrap(window[owner] && window[owner].prototype, name, label);
    // A mark for the frame being timed, for what a caller wraps itself (window.__frameParts()).
    window.__frameParts = () => parts;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => request((t) => {
        const mine = {};
        parts = mine;
        const t0 = performance.now();
        cb(t);
        parts = null;
        if (window.__recording) window.__frames.push({ ms: performance.now() - t0, parts: mine });
    });
    // Work the page leaves for its idle moments runs outside the frames: timed too, into
    // window.__idleMs, so that what leaves the frames can be seen where it went.
    window.__idleMs = [];
    if (window.requestIdleCallback) {
        const idle = window.requestIdleCallback.bind(window);
        window.requestIdleCallback = (cb, options) => idle((deadline) => {
            const t0 = performance.now();
            try {
                cb(deadline);
            } finally {
                if (window.__recording) window.__idleMs.push(performance.now() - t0);
            }
        }, options);
    }
    let create;
    Object.defineProperty(window, "createQuibrant", {
        configurable: true,
        get: () => create,
        set: (made) => {
            create = (options, ...rest) => {
                for (const [hook, label] of Object.entries(calls.hooks || {})) wrap(options.qbWeb, hook, label);
                return made(options, ...rest);
            };
        },
    });
}
