// Steps of the ads tests: waiting for the house ads, leaving a game for home, hiding the page.
import { frames, state, waitForState, waitForStill } from "./browser.mjs";
import { isRunning, press } from "./game.mjs";

export const adsLoaded = (s) => s.ads && s.ads.internetConnected && s.ads.loaded.interstitial &&
    s.ads.loaded.rewarded && s.ads.loaded.appOpen && s.ads.banner === "shown";

/// The overlay of a full-screen ad (or the review dialog) on the page, if any: its format and box.
export function overlay(page) {
    return page.evaluate(() => {
        const layer = document.querySelector(".qb-ad-layer");
        if (!layer) return null;
        const r = layer.getBoundingClientRect();
        return { format: layer.dataset.format, width: r.width, height: r.height, text: layer.innerText };
    });
}

/// Plays from the start screen, then leaves through the pause menu.
export async function playAndGoHome(page) {
    await press(page, "PlayButton");
    await waitForState(page, isRunning, "a running game");
    await leaveGame(page);
}

/// Leaves a running game through the pause menu: pause, home, leave.
export async function leaveGame(page) {
    await press(page, "PauseButton");
    await waitForState(page, (s) => s.active.includes("PauseScreen"), "the pause pop-up");
    await waitForStill(page, "the pause pop-up to pop in");
    await press(page, "HOMEButton");
    await waitForState(page, (s) => s.active.includes("homeAssurenceScreen"), "the leave question");
    await waitForStill(page, "the leave question to pop in");
    await press(page, "LEAVEButton");
}

/// Lets the page report itself hidden or shown (a phone's home button), through visibilitychange.
export function instrumentVisibility() {
    let hidden = false;
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
    window.__setHidden = (h) => {
        hidden = h;
        document.dispatchEvent(new Event("visibilitychange"));
    };
}

export async function hideAndReturn(page) {
    await page.evaluate(() => window.__setHidden(true));
    await page.waitForTimeout(200);  // on purpose: a while away from the page
    await page.evaluate(() => window.__setHidden(false));
    await frames(page, 10);  // the game has run again and had its say about the return
    return state(page);
}
