// Sound through WebAudio: the audio context starts with the first touch, every clip is synthesised
// and played at its source's pitch (the select clip rises along a chain), the short clips are made
// between frames before they are first played, and a hidden page suspends the context.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, index, testBoard } from "./lib/boards.mjs";
import { launch, newContext, openGame, state, tap, touchDrag, waitForState } from "./lib/browser.mjs";
import { isRunning, openWithBoard } from "./lib/game.mjs";

// Records every buffer the page starts (its length and playback rate), counts the buffers it makes,
// and keeps its audio contexts.
function instrumentAudio() {
    window.__played = [];
    window.__contexts = [];
    window.__buffersMade = 0;
    const createBuffer = BaseAudioContext.prototype.createBuffer;
    BaseAudioContext.prototype.createBuffer = function (...args) {
        ++window.__buffersMade;
        return createBuffer.apply(this, args);
    };
    const Original = window.AudioContext;
    window.AudioContext = class extends Original {
        constructor(...args) {
            super(...args);
            window.__contexts.push(this);
        }
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
        window.__played.push({ rate: this.playbackRate.value, seconds: this.buffer.duration, loop: this.loop });
        return start.apply(this, args);
    };
    let hidden = false;
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    window.__setHidden = (h) => {
        hidden = h;
        document.dispatchEvent(new Event("visibilitychange"));
    };
}

describe("audio", () => {
    let browser;
    before(async () => (browser = await launch()));
    after(async () => browser && browser.close());

    test("a chain plays rising select sounds and the merge, and a hidden page suspends them", async () => {
        const context = await newContext(browser);
        await context.addInitScript(instrumentAudio);
        const page = await openWithBoard(context, testBoard());
        const s = await state(page);  // from here on, the snapshot's sounds are the chain's
        const playedBefore = await page.evaluate(() => window.__played.length);
        await touchDrag(page, [0, 1, 2].map((c) => centre(s.board[index(c, 0)].rect)));
        const merged = await waitForState(page, (x) => x.score === 8 && isRunning(x), "the merge to finish");

        // The game's reports and what WebAudio played match one to one, pitch for pitch.
        const reported = merged.sounds.filter((x) => x.clip === "selectClip").map((x) => x.pitch);
        assert.ok(reported.length >= 3, `a select sound per block: ${JSON.stringify(merged.sounds)}`);
        const played = (await page.evaluate(() => window.__played)).slice(playedBefore);
        const rates = played.map((p) => Math.round(p.rate * 1000) / 1000);
        for (const pitch of reported) assert.ok(rates.includes(Math.round(pitch * 1000) / 1000), `played at ${pitch}`);
        assert.ok(reported[2] > reported[0], `the pitch rises along the chain: ${reported}`);
        assert.ok(played.every((p) => p.seconds > 0.01), "every clip has sound in it");
        assert.equal(played.length, merged.sounds.length, "one played buffer per reported sound");

        assert.equal(await page.evaluate(() => window.__contexts.length), 1);
        assert.equal(await page.evaluate(() => window.__contexts[0].state), "running");
        await page.evaluate(() => window.__setHidden(true));
        await page.waitForFunction(() => window.__contexts[0].state === "suspended");
        await page.evaluate(() => window.__setHidden(false));
        await page.waitForFunction(() => window.__contexts[0].state === "running");
        await context.close();
    });

    test("a clip played for the first time once the clips are made makes no buffer in its frame", async () => {
        const context = await newContext(browser);
        await context.addInitScript(instrumentAudio);
        const page = await openWithBoard(context, testBoard());
        await page.waitForFunction(() => window.quibrant.audio().clipsToMake === 0);
        const made = await page.evaluate(() => window.__buffersMade);
        const s = await state(page);
        const playedBefore = await page.evaluate(() => window.__played.length);
        // Along the 2, 2 and 4 and back to the second 2: the step back is the first unselect sound.
        await touchDrag(page, [0, 1, 2, 1].map((c) => centre(s.board[index(c, 0)].rect)));
        const merged = await waitForState(page, (x) => x.score === 4 && isRunning(x), "the merge of 2 and 2");
        const clips = merged.sounds.map((x) => x.clip);
        assert.ok(clips.includes("unSelectClip") && clips.includes("mergeClip"), JSON.stringify(clips));
        const played = (await page.evaluate(() => window.__played)).slice(playedBefore);
        assert.equal(played.length, merged.sounds.length, "every sound is played");
        assert.ok(played.every((p) => p.seconds > 0.01), "every clip has sound in it");
        assert.equal(await page.evaluate(() => window.__buffersMade), made, "no buffer is made while playing");
        await context.close();
    });

    test("the audio context waits for the first touch", async () => {
        const context = await newContext(browser);
        await context.addInitScript(instrumentAudio);
        const page = await openGame(context);
        await page.waitForTimeout(200);  // on purpose: a while in which no context may be made
        assert.equal(await page.evaluate(() => window.__contexts.length), 0);
        await tap(page, [10, 10]);
        assert.equal(await page.evaluate(() => window.__contexts.length), 1);
        await context.close();
    });
});
