// Shared set-up of the browser tests: Debian's Chromium through playwright-core, pages with touch,
// and touch drags sent the way a phone sends them (through the DevTools protocol, since Playwright's
// touchscreen only taps).
import { chromium } from "playwright-core";

export const CHROMIUM = process.env.QB_CHROMIUM || "/usr/bin/chromium";
export const PHONE = { width: 360, height: 740, deviceScaleFactor: 3 };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1 };

/// The address of the running server (scripts/web-test.sh starts it and passes it on).
export function baseUrl() {
    const url = process.env.QB_WEB_URL;
    if (!url) throw new Error("QB_WEB_URL is not set: run the browser tests through scripts/web-test.sh");
    return url.endsWith("/") ? url : url + "/";
}

export async function launch() {
    return chromium.launch({
        executablePath: CHROMIUM,
        args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--no-first-run"],
    });
}

/// A fresh browser profile (its own storage and service workers) with a phone's or a desktop's screen.
export async function newContext(browser, screen = PHONE) {
    const touch = screen === PHONE;
    return browser.newContext({
        viewport: { width: screen.width, height: screen.height },
        deviceScaleFactor: screen.deviceScaleFactor,
        hasTouch: touch,
        isMobile: touch,
    });
}

/// Pages of `context` start with the consent question answered, unless they hold an answer already:
/// tests that are not about consent play without the dialog over the game.
export async function answeredConsent(context) {
    await context.addInitScript(() => {
        const key = "quibrant:ConsentAnswer";
        if (localStorage.getItem(key) === null) localStorage.setItem(key, "s:accepted");
    });
}

/// Opens the game and waits for its first drawn frame. Console errors are collected in `page.errors`.
/// The page starts in `scene` ("NewGame" unless given; null: the app's own first scene, the splash).
/// With `consent` false the consent question is left unanswered.
export async function openGame(context, path = "", { scene = "NewGame", consent = true } = {}) {
    if (consent) await answeredConsent(context);
    if (scene && !/[?&]scene=/.test(path)) path += (path.includes("?") ? "&" : "?") + "scene=" + scene;
    // The tests read the debug log, which the release build writes only when its address asks.
    if (!/[?&]log\b/.test(path)) path += (path.includes("?") ? "&" : "?") + "log";
    const page = await context.newPage();
    page.errors = [];
    page.on("console", (m) => {
        if (m.type() === "error") page.errors.push(m.text());
    });
    page.on("pageerror", (e) => page.errors.push(String(e)));
    await page.goto(baseUrl() + path);
    await waitReady(page);
    return page;
}

export async function waitReady(page) {
    await page.waitForFunction(() => window.quibrant && window.quibrant.ready, null, { timeout: 15000 });
    await page.evaluate(() => window.quibrant.ready);
}

export function state(page) {
    return page.evaluate(() => window.quibrant.state());
}

/// Waits until `test(state)` holds; returns that state, whose since-last-call lists (log, sounds,
/// haptics, requests, opened) hold everything reported while waiting.
export async function waitForState(page, test, what, timeout = 10000) {
    // Right after a reload the new page may not have made its API yet.
    await waitReady(page);
    const until = Date.now() + timeout;
    const seen = { log: [], sounds: [], haptics: [], requests: [], opened: [] };
    let last;
    while (Date.now() < until) {
        last = await state(page);
        for (const k of Object.keys(seen)) seen[k].push(...(last[k] || []));
        if (test(last)) return { ...last, ...seen };
        await page.waitForTimeout(50);  // the poll's interval, not a wait for the game
    }
    throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 2000)}`);
}

/// Waits until nothing animates any more (the snapshot's `tweens` is 0: pop-ups and panels have grown
/// in or closed, blocks popped in, flights landed), or until `also(state)` holds; returns that state.
export function waitForStill(page, what, also = () => false, timeout = 10000) {
    return waitForState(page, (s) => s.tweens === 0 || also(s), what, timeout);
}

/// Waits until the page's own layers (dialogs, ad overlays) are drawn: its fonts loaded, its images
/// decoded, two frames painted.
export async function waitForPage(page) {
    await page.evaluate(async () => {
        await document.fonts.ready;
        await Promise.all([...document.images].map((i) => i.decode().catch(() => {})));
    });
    await frames(page, 2);
}

/// Waits for `n` animation frames of the page.
export function frames(page, n = 2) {
    return page.evaluate((count) => new Promise((resolve) => {
        const step = () => (--count <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
    }), n);
}

/// A one-finger drag through `points` ([x, y] in CSS pixels), `steps` moves between two points and a
/// frame between moves, so the game sees the finger pass over each point. With `lift: false` the
/// finger stays down and the returned function lifts it (its `cancel` cancels the touch instead).
export async function touchDrag(page, points, { steps = 4, lift = true } = {}) {
    const cdp = await page.context().newCDPSession(page);
    const send = (type, [x, y]) => cdp.send("Input.dispatchTouchEvent", {
        type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
    await send("touchStart", points[0]);
    await frames(page, 2);
    for (let i = 1; i < points.length; ++i) {
        const [ax, ay] = points[i - 1], [bx, by] = points[i];
        for (let s = 1; s <= steps; ++s) {
            await send("touchMove", [ax + ((bx - ax) * s) / steps, ay + ((by - ay) * s) / steps]);
            await frames(page, 1);
        }
        await frames(page, 2);
    }
    const up = async () => {
        await send("touchEnd", points[points.length - 1]);
        await frames(page, 2);
        await cdp.detach();
    };
    // The system takes the touch away (a call, a pulled-down panel) instead of the finger lifting.
    up.cancel = async () => {
        await cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
        await frames(page, 2);
        await cdp.detach();
    };
    if (!lift) return up;
    await up();
    return null;
}

export async function tap(page, [x, y]) {
    await touchDrag(page, [[x, y]], { steps: 1 });
}
