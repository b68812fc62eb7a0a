// Playing the tutorial in the page: each step's blocks are named "Block_<step>_<index>", and the hand
// demonstrates the chain that the lesson's step expects.
import { touchDrag } from "./browser.mjs";
import { centre } from "./boards.mjs";

/// The block indices each step's hand drags through (the lesson in src/scenes/TutorialValues.hpp).
export const HAND_PATHS = [[0, 1], [0, 1, 2], [0, 1, 2], [0, 4], [0, 1, 2, 5, 4, 3]];

/// Drags through the hand's path of `step` (from 1): by touch on a phone, with the mouse otherwise.
export async function playStep(page, step, touch = true) {
    const points = [];
    for (const i of HAND_PATHS[step - 1]) {
        const rect = await page.evaluate((n) => window.quibrant.objectRect(n), `Block_${step}_${i}`);
        if (!rect) throw new Error(`no block ${i} in step ${step}`);
        points.push(centre(rect));
    }
    if (touch) return touchDrag(page, points);
    await page.mouse.move(...points[0]);
    await page.mouse.down();
    for (const p of points.slice(1)) await page.mouse.move(...p, { steps: 4 });
    await page.mouse.up();
    return null;
}
