// Sound through WebAudio: the audio context starts with the first touch, every clip is synthesised
// and played at its source's pitch (the select clip rises along a chain), the short clips are made
// between frames before they are first played, a clip played again finds its node ready, the music is
// made between frames, and a hidden page suspends the context.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { centre, findChain, index, testBoard } from "./lib/boards.mjs";
import { launch, newContext, openGame, state, tap, touchDrag, waitForState, waitForStill, waitReady } from "./lib/browser.mjs";
import { STORE_PREFIX, isRunning, openWithBoard, press, waitForSettled } from "./lib/game.mjs";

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

// Logs what the page asks of WebAudio, each with the animation frame it was asked in (null between
// frames): source nodes connected, buffers set on them, started, and buffers made (in seconds).
function logAudioFrames() {
    window.__audioLog = [];
    let frame = 0, inFrame = false;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => request((t) => {
        ++frame;
        inFrame = true;
        try {
            cb(t);
        } finally {
            inFrame = false;
        }
    });
    const log = (what, seconds) => window.__audioLog.push({ what, seconds, frame: inFrame ? frame : null });
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (...args) {
        if (this instanceof AudioBufferSourceNode) log("connect");
        return connect.apply(this, args);
    };
    const buffer = Object.getOwnPropertyDescriptor(AudioBufferSourceNode.prototype, "buffer");
    Object.defineProperty(AudioBufferSourceNode.prototype, "buffer", { ...buffer, set(b) {
        log("buffer", b && b.duration);
        buffer.set.call(this, b);
    } });
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
        log("start", this.buffer && this.buffer.duration);
        return start.apply(this, args);
    };
    const createBuffer = BaseAudioContext.prototype.createBuffer;
    BaseAudioContext.prototype.createBuffer = function (channels, length, rate) {
        log("createBuffer", length / rate);
        return createBuffer.call(this, channels, length, rate);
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
        // The music asked for at the start plays once its samples are made.
        await page.waitForFunction(() => window.quibrant.audio().waiting === 0, null, { timeout: 10000 });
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

    test("a clip played again starts a node readied between frames: its frame sets no buffer and connects nothing", async () => {
        const context = await newContext(browser);
        await context.addInitScript(logAudioFrames);
        const page = await openWithBoard(context, testBoard());
        await page.waitForFunction(() => window.quibrant.audio().waiting === 0, null, { timeout: 10000 });  // the music
        const merge = async () => {
            const s = await waitForSettled(page);
            const chain = findChain(s, 2);
            await page.evaluate(() => (window.__audioLog = []));
            await touchDrag(page, chain.map(([c, r]) => centre(s.board[index(c, r)].rect)));
            await waitForState(page, (x) => x.score > s.score && isRunning(x), "the merge");
            return page.evaluate(() => window.__audioLog);
        };
        // The merge's sound is the last one a merge starts.
        const first = await merge();
        const mergeSeconds = first.filter((e) => e.what === "start").at(-1).seconds;
        const second = await merge();
        const started = second.filter((e) => e.what === "start" && e.seconds === mergeSeconds);
        assert.equal(started.length, 1, JSON.stringify(second));
        assert.notEqual(started[0].frame, null, "the merge's sound starts in a frame");
        const inItsFrame = second.filter((e) => e.frame === started[0].frame && e.what !== "start");
        assert.deepEqual(inItsFrame, [], "the merge's frame only starts its node");
        await context.close();
    });

    test("music switched on is made between frames, and plays once made", async () => {
        const context = await newContext(browser);
        await context.addInitScript(logAudioFrames);
        const page = await openGame(context);
        await page.evaluate((key) => localStorage.setItem(key, "i:0"), STORE_PREFIX + "Music");
        await page.reload();
        await waitReady(page);
        await waitForState(page, (s) => s.active.includes("StartScreen"), "the start screen");
        await tap(page, [10, 10]);  // the audio context
        await page.waitForFunction(() => window.quibrant.audio().clipsToMake === 0);
        await press(page, "SettingsButton");
        await waitForState(page, (s) => s.active.includes("settingPopUp"), "the settings pop-up");
        await waitForStill(page, "the settings pop-up to pop in");
        await press(page, "MusicToggle");
        await waitForState(page, (s) => s.settings.music && s.music.playing, "the music switched on");
        await page.waitForFunction(() => window.quibrant.audio().loops === 1, null, { timeout: 10000 });
        const log = await page.evaluate(() => window.__audioLog);
        const made = log.filter((e) => e.what === "createBuffer" && e.seconds >= 30);
        assert.equal(made.length, 1, "one buffer for the music");
        assert.equal(made[0].frame, null, "made between frames");
        const loop = log.filter((e) => e.what === "start" && e.seconds >= 30);
        assert.equal(loop.length, 1, "the music starts once");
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
