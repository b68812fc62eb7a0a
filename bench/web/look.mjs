// Pictures to check that a speed or size change left the look alone: the start screen and a board in
// the middle of a merge at 360 x 740 (3x), taken on a frame clock of the script's own (every frame is
// 1/60 s, and frames run only when asked), so two builds show the same moment; then compares two such
// sets pixel by pixel in the browser.
//   QB_WEB_URL=http://127.0.0.1:8080/ node bench/web/look.mjs shoot DIR
//   node bench/web/look.mjs compare DIR_A DIR_B
// QB_LOOK_AFTER_LIFT=N takes the merge's picture N frames after the lift instead of 8.
import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";

import { index, testBoard, centre } from "../../tests/web/lib/boards.mjs";
import { PHONE, frames, launch, newContext, openGame, state } from "../../tests/web/lib/browser.mjs";
import { openWithBoard } from "../../tests/web/lib/game.mjs";

const NAMES = ["start", "start-still", "mid-merge"];

function frameClock(holdAfter) {
    const clock = { t: 0, held: false, pending: [], remaining: holdAfter ?? undefined };
    window.__clock = clock;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => {
        if (clock.held) {
            clock.pending.push(cb);
            return clock.pending.length;
        }
        return request(() => {
            if (clock.remaining !== undefined && --clock.remaining < 0) {
                clock.held = true;
                clock.pending.push(cb);
                return;
            }
            cb((clock.t += 1000 / 60));
        });
    };
    window.__hold = () => (clock.held = true);
    // Hold after `n` more frames once the finger lifts (the lift's own frames are then always the same).
    window.__holdAfterLift = (n) => window.addEventListener("touchend", () => (clock.remaining = n), { capture: true, once: true });
    window.__step = (n) => {
        for (let i = 0; i < n; ++i) {
            const due = clock.pending;
            clock.pending = [];
            clock.t += 1000 / 60;
            for (const cb of due) cb(clock.t);
        }
    };
}

async function page(browser, reducedMotion, open, holdAfter = null) {
    const context = reducedMotion
        ? await browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
            deviceScaleFactor: PHONE.deviceScaleFactor, hasTouch: true, isMobile: true, reducedMotion: "reduce" })
        : await newContext(browser, PHONE);
    await context.addInitScript(frameClock, holdAfter);
    return { context, page: await open(context) };
}

async function shoot(dir) {
    mkdirSync(dir, { recursive: true });
    const browser = await launch();
    for (const [name, reduced] of [["start", false], ["start-still", true]]) {
        // Held after the first 90 frames from the page's start, whenever the page got ready.
        const { context, page: p } = await page(browser, reduced, (c) => openGame(c), 90);
        await p.waitForFunction(() => window.__clock.held, null, { polling: 50 });
        await p.screenshot({ path: join(dir, `${name}.png`) });
        await context.close();
    }
    {
        const { context, page: p } = await page(browser, false, (c) => openWithBoard(c, testBoard()));
        const s = await state(p);
        // The drag of touchDrag (tests/web/lib), with a lift whose later frames are counted.
        const path = [0, 1, 2].map((c) => centre(s.board[index(c, 0)].rect));
        const cdp = await p.context().newCDPSession(p);
        const send = (type, [x, y] = [0, 0]) => cdp.send("Input.dispatchTouchEvent", {
            type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
        });
        await send("touchStart", path[0]);
        await frames(p, 2);
        for (let i = 1; i < path.length; ++i) {
            for (let k = 1; k <= 4; ++k) {
                await send("touchMove", [path[i - 1][0] + ((path[i][0] - path[i - 1][0]) * k) / 4,
                    path[i - 1][1] + ((path[i][1] - path[i - 1][1]) * k) / 4]);
                await frames(p, 1);
            }
            await frames(p, 2);
        }
        await p.evaluate((n) => window.__holdAfterLift(n), Number(process.env.QB_LOOK_AFTER_LIFT || 8));
        await send("touchEnd");
        await p.waitForFunction(() => window.__clock.held, null, { polling: 50 });
        await p.screenshot({ path: join(dir, "mid-merge.png") });
        await context.close();
    }
    await browser.close();
    console.log(`look: ${NAMES.map((n) => join(dir, n + ".png")).join(" ")}`);
}

async function compare(a, b) {
    const browser = await launch();
    const p = await (await browser.newContext()).newPage();
    let same = true;
    for (const name of NAMES) {
        const urls = [a, b].map((d) => "data:image/png;base64," + readFileSync(join(d, `${name}.png`)).toString("base64"));
        const diff = await p.evaluate(async (srcs) => {
            const pixels = await Promise.all(srcs.map(async (src) => {
                const img = new Image();
                img.src = src;
                await img.decode();
                const c = new OffscreenCanvas(img.width, img.height);
                const g = c.getContext("2d");
                g.drawImage(img, 0, 0);
                return { w: img.width, h: img.height, data: g.getImageData(0, 0, img.width, img.height).data };
            }));
            const [x, y] = pixels;
            if (x.w !== y.w || x.h !== y.h) return { differing: -1, total: 0, largest: 0 };
            let differing = 0, largest = 0;
            for (let i = 0; i < x.data.length; i += 4) {
                let d = 0;
                for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(x.data[i + k] - y.data[i + k]));
                if (d > 0) differing++;
                largest = Math.max(largest, d);
            }
            return { differing, total: x.data.length / 4, largest };
        }, urls);
        if (diff.differing !== 0) same = false;
        console.log(`${name}: ${diff.differing < 0 ? "sizes differ" : `${diff.differing} of ${diff.total} pixels differ (largest channel difference ${diff.largest})`}`);
    }
    await browser.close();
    process.exitCode = same ? 0 : 1;
}

const [mode, ...dirs] = process.argv.slice(2);
if (mode === "shoot" && dirs.length === 1) await shoot(dirs[0]);
else if (mode === "compare" && dirs.length === 2) await compare(dirs[0], dirs[1]);
else {
    console.error("usage: node bench/web/look.mjs shoot DIR | compare DIR_A DIR_B");
    process.exitCode = 2;
}
