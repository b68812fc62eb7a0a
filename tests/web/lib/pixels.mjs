// Pixel checks of the canvas against a whole redraw. The page must keep window.__draws (a count of its
// canvas's paints) and window.__pixels() (a copy of its pixels), as the tests' canvas instruments do.
import assert from "node:assert/strict";

import { frames } from "./browser.mjs";

/// Keeps the canvas's pixels, redraws it whole and counts the pixel channels that differ by more than
/// an antialiased edge can: where a partial frame's clip crossed a rounded outline, the rasteriser
/// splits the outline's edge pixels and they come out a few shades off (seen: at most 28 steps, on a
/// few dozen channels), while a missed or stale area leaves whole blocks of far larger differences.
export async function diffFromFullRedraw(page) {
    await page.evaluate(() => (window.__before = window.__pixels()));
    const quiet = await page.evaluate(() => window.__draws);
    await frames(page, 10);
    assert.equal(await page.evaluate(() => window.__draws), quiet, "nothing moves any more");
    await page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));  // redraws all
    await frames(page, 3);
    const diff = await page.evaluate(() => {
        const a = window.__before, b = window.__pixels();
        let n = 0;
        for (let i = 0; i < a.length; ++i) if (Math.abs(a[i] - b[i]) > 48) n++;
        return { n, drew: window.__draws };
    });
    assert.ok(diff.drew > quiet, "the full redraw happened");
    return diff.n;
}
