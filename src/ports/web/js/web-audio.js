// WebAudio for the sources' reports: every clip is synthesised by its name into a buffer once, and
// each source's pitch is the buffer's playback rate. Browsers allow sound only after a gesture, so the
// audio context starts on the first one; it is suspended while the page is hidden. A looping clip
// asked for before that gesture (the music) waits and starts with it; other sounds are dropped.
// Making a clip's samples or a source node costs a slow phone milliseconds, which a frame that plays
// it cannot spare: once the context exists, the short clips are made between frames, a few pieces at a
// time, and a few unstarted source nodes are kept ready (each spare node makes its successor when it
// has played: its ended event comes between frames, and a frame asks for nothing). A short clip asked
// for before it is made is finished there and then; a looping one (the music, 32 s of samples) waits
// until it is made, in pieces between frames. A source that has played a clip at full volume gets a
// node for its next play when a node next ends, the clip's buffer set and connected: a frame that plays
// it again only starts it.
const AUDIO_PLAY = 0, AUDIO_ONE_SHOT = 1, AUDIO_STOP = 2, AUDIO_MUTE = 3, AUDIO_UNMUTE = 4;
const SPARE_NODES = 6;

class WebAudioOut {
    constructor() {
        this.ctx = null;
        this.recipes = new Map();  // clip name -> its recipe
        this.buffers = new Map();  // recipe -> AudioBuffer, or the ClipBuild still making it
        this.ahead = [];           // recipes still to be made between frames
        this.spare = [];           // unstarted source nodes
        this.later = false;        // whether the between-frames work is asked for
        this.sources = new Map();  // source slot -> { muted, gain, main, waiting }
        this.ready = new Map();    // slot + clip -> a node for its next play, connected
        this.toReady = [];         // [slot, clip] of the plays since a node last ended
    }

    /// For tests: the context's state, the looping voices sounding now (playing and not muted), those
    /// waiting (for the first gesture or their samples), and the clips not made yet.
    report() {
        let loops = 0, mutedLoops = 0, waiting = 0;
        for (const s of this.sources.values()) {
            if (s.waiting) ++waiting;
            if (s.main && s.main.node.loop) s.muted ? ++mutedLoops : ++loops;
        }
        return { context: this.ctx ? this.ctx.state : "none", loops, mutedLoops, waiting, clipsToMake: this.ahead.length };
    }

    startWaiting() {
        if (!this.ctx || this.ctx.state !== "running") return;
        for (const [slot, s] of this.sources) {
            if (!s.waiting) continue;
            const w = s.waiting;
            s.waiting = null;
            this.event(AUDIO_PLAY, slot, w.clip, w.pitch, w.volume, true);
        }
    }

    unlock() {
        const AC = window.AudioContext || window.webkitAudioContext;
        if (!this.ctx && AC) {
            try {
                this.ctx = new AC();
                this.master = this.ctx.createGain();
                this.master.gain.value = 0.6;
                this.master.connect(this.ctx.destination);
                this.ahead = SHORT_CLIPS.slice();
                this.askLater();
            } catch (e) {
                this.ctx = null;
            }
        }
        if (this.ctx && this.ctx.state === "suspended" && !document.hidden)
            this.ctx.resume().then(() => this.startWaiting(), () => {});
        else this.startWaiting();
    }

    suspend() {
        if (this.ctx && this.ctx.state === "running") this.ctx.suspend().catch(() => {});
    }

    resume() {
        if (this.ctx && this.ctx.state === "suspended") this.ctx.resume().then(() => this.startWaiting(), () => {});
    }

    source(slot) {
        let s = this.sources.get(slot);
        if (!s) {
            s = { muted: false, gain: null, main: null, waiting: null };
            this.sources.set(slot, s);
        }
        if (!s.gain && this.ctx) {
            s.gain = this.ctx.createGain();
            s.gain.gain.value = s.muted ? 0 : 1;
            s.gain.connect(this.master);
        }
        return s;
    }

    event(kind, slot, clip, pitch, volume, loop) {
        const s = this.source(slot);
        if (kind === AUDIO_MUTE || kind === AUDIO_UNMUTE) {
            s.muted = kind === AUDIO_MUTE;
            if (s.gain) s.gain.gain.value = s.muted ? 0 : 1;
            return;
        }
        if (kind === AUDIO_STOP || kind === AUDIO_PLAY) {
            if (s.main) this.stopVoice(s.main);
            s.main = null;
            s.waiting = null;
        }
        if (kind === AUDIO_PLAY && loop && clip && (!this.ctx || this.ctx.state !== "running" || !this.made(clip))) {
            s.waiting = { clip, pitch, volume };
            if (this.ctx && !this.ahead.includes(this.recipe(clip))) this.ahead.push(this.recipe(clip));
            if (this.ctx) this.askLater();
            return;
        }
        // Sounds before the first gesture are dropped: the browser would not play them anyway.
        if (kind === AUDIO_STOP || !this.ctx || this.ctx.state !== "running" || !clip) return;
        const level = Math.max(0, volume), key = slot + " " + clip, readied = !loop && level === 1;
        let node = readied && this.ready.get(key);
        if (node) {
            this.ready.delete(key);
        } else {
            node = this.spare.pop() || this.node();
            node.buffer = this.buffer(clip);
            // A voice at full volume goes straight into its source's gain; a gain of one would change
            // no sample and cost a node and two connections a play.
            if (level !== 1) {
                const g = this.ctx.createGain();
                g.gain.value = level;
                node.connect(g);
                g.connect(s.gain);
                node.addEventListener("ended", () => g.disconnect());
            } else {
                node.connect(s.gain);
            }
        }
        if (readied) this.toReady.push([slot, clip]);
        if (loop) node.loop = true;
        const rate = Math.max(0.25, Math.min(4, pitch || 1));
        if (rate !== 1) node.playbackRate.value = rate;
        node.start();
        if (kind === AUDIO_PLAY) s.main = { node };
    }

    stopVoice(voice) {
        try {
            voice.node.stop();
        } catch (e) {}
    }

    recipe(name) {
        let r = this.recipes.get(name);
        if (!r) this.recipes.set(name, (r = clipRecipe(name.toLowerCase())));
        return r;
    }

    /// The clip's buffer, made now if it was not made ahead (or finished, if it was begun).
    buffer(name) {
        const r = this.recipe(name);
        let b = this.buffers.get(r);
        if (!(b instanceof AudioBuffer)) this.buffers.set(r, (b = (b || this.build(r)).finish()));
        return b;
    }

    made(name) {
        return this.buffers.get(this.recipe(name)) instanceof AudioBuffer;
    }

    build(r) {
        return r === MUSIC ? new MusicBuild(this.ctx) : new ClipBuild(this.ctx, r);
    }

    addSpare() {
        this.spare.push(this.node());
    }

    /// An unstarted source node. Once it has played (its ended event comes between frames) it tops the
    /// spare nodes up and readies the nodes of the plays since.
    node() {
        const node = this.ctx.createBufferSource();
        node.onended = () => {
            if (this.spare.length < SPARE_NODES) this.addSpare();
            for (const [slot, clip] of this.toReady.splice(0)) {
                const key = slot + " " + clip;
                if (this.ready.has(key)) continue;
                const next = this.node();
                next.buffer = this.buffer(clip);
                next.connect(this.source(slot).gain);
                this.ready.set(key, next);
            }
        };
        return node;
    }

    /// Asks for the between-frames work (spare nodes, clips not made yet) when there is some.
    askLater() {
        if (this.later || (this.spare.length >= SPARE_NODES && !this.ahead.length)) return;
        this.later = true;
        const work = (deadline) => {
            this.later = false;
            this.workLater(deadline);
            this.askLater();
        };
        whenIdle(work, 500, 50);
    }

    /// One piece of the work at least, then more while the idle time lasts.
    workLater(deadline) {
        const more = () => deadline && deadline.timeRemaining() > 2;
        do {
            if (this.spare.length < SPARE_NODES) {
                this.addSpare();
                continue;
            }
            const r = this.ahead[0];
            if (!r) return;
            let b = this.buffers.get(r);
            if (!b) this.buffers.set(r, (b = this.build(r)));
            if (b instanceof AudioBuffer || b.step()) {
                this.buffers.set(r, b.buffer || b);
                this.ahead.shift();
                this.startWaiting();  // a loop that waited for its samples
            }
        } while (more());
    }
}

// Each clip is a sum of short tones: [frequency, start s, length s, level, wave]; waves are "sine",
// "triangle" and "noise". The first recipe whose pattern the clip's name matches is its sound; clips of
// one recipe share its buffer. A recipe is kept only for a sound the game plays (the last one for a
// name none matches).
const SHORT_CLIPS = [
    [/unselect|deselect|back/, [[520, 0, 0.07, 0.35, "sine"], [390, 0.02, 0.07, 0.25, "sine"]]],
    [/select|tap|touch|click|button/, [[660, 0, 0.09, 0.6, "triangle"], [1320, 0, 0.05, 0.15, "sine"]]],
    [/merge|pop|combine|join/, [[523, 0, 0.28, 0.4, "triangle"], [659, 0.02, 0.26, 0.35, "triangle"],
        [784, 0.04, 0.24, 0.3, "sine"], [1046, 0.06, 0.2, 0.2, "sine"], [0, 0, 0.03, 0.25, "noise"]]],
    [/high|record|best|badge/, [[523, 0, 0.12, 0.35, "triangle"], [659, 0.1, 0.12, 0.35, "triangle"],
        [784, 0.2, 0.12, 0.35, "triangle"], [1046, 0.3, 0.35, 0.4, "triangle"], [1318, 0.3, 0.35, 0.2, "sine"]]],
    // A short rising fanfare that ends on a held chord.
    [/congrat|fanfare|celebrat/, [[392, 0, 0.14, 0.3, "triangle"], [523, 0.12, 0.14, 0.3, "triangle"],
        [659, 0.24, 0.14, 0.3, "triangle"], [784, 0.36, 0.6, 0.32, "triangle"], [1046, 0.36, 0.6, 0.22, "sine"],
        [1318, 0.36, 0.6, 0.14, "sine"]]],
    [/coinmove|whoosh|fly/, [[0, 0, 0.18, 0.12, "noise"], [740, 0, 0.12, 0.15, "sine"], [988, 0.06, 0.1, 0.12, "sine"]]],
    [/hint/, [[880, 0, 0.1, 0.3, "sine"], [1175, 0.12, 0.16, 0.3, "sine"]]],
    [/coin|reward|win/, [[988, 0, 0.08, 0.4, "sine"], [1319, 0.07, 0.22, 0.4, "sine"]]],
    [/(?:)/, [[587, 0, 0.12, 0.4, "triangle"]]],
].map(([pattern, tones]) => ({ pattern, tones }));
const MUSIC = {};

/// The recipe of a clip (its lower-case name).
function clipRecipe(name) {
    if (/music/.test(name)) return MUSIC;
    return SHORT_CLIPS.find((r) => r.pattern.test(name));
}

// A clip's samples, made in pieces (a slice of one tone at a time) so that the work can wait between
// frames; the pieces add up to exactly what one pass would make.
class ClipBuild {
    constructor(ctx, recipe) {
        const rate = (this.rate = ctx.sampleRate);
        this.tones = recipe.tones;
        const seconds = this.tones.reduce((m, t) => Math.max(m, t[1] + t[2]), 0) + 0.02;
        this.buffer = ctx.createBuffer(1, Math.max(1, Math.ceil(seconds * rate)), rate);
        this.data = this.buffer.getChannelData(0);
        this.tone = 0;
        this.at = 0;
        this.seed = 12345;
    }

    /// Makes the next piece; true once the clip is whole.
    step() {
        const data = this.data, rate = this.rate;
        const tone = this.tones[this.tone];
        if (!tone) return true;
        const [freq, start, len, level, wave] = tone;
        // The tone's own length sets its decay, even where the buffer ends before it.
        const from = Math.floor(start * rate), whole = Math.floor(len * rate), n = Math.min(whole, data.length - from);
        const to = Math.min(n, this.at + 8192);
        let seed = this.seed;
        for (let i = this.at; i < to; ++i) {
            const t = i / rate;
            // A 4 ms attack and an exponential decay keep every tone free of clicks.
            const env = Math.min(1, t / 0.004) * Math.exp((-5 * t) / len) * (1 - i / whole);
            let v;
            if (wave === "noise") {
                seed = (seed * 1103515245 + 12345) & 0x7fffffff;
                v = seed / 0x3fffffff - 1;
            } else {
                const phase = (freq * t) % 1;
                v = wave === "triangle" ? 1 - 4 * Math.abs(phase - 0.5) : Math.sin(2 * Math.PI * phase);
            }
            data[from + i] += v * env * level;
        }
        this.seed = seed;
        this.at = to;
        if (to >= n) {
            this.tone++;
            this.at = 0;
        }
        return this.tone >= this.tones.length;
    }

    finish() {
        while (!this.step()) {}
        return this.buffer;
    }
}

// The background music: 32 s of slow pad chords (Cmaj7, Am7, Fmaj7, G6, twice, the second time with
// a different melody) under a soft pentatonic melody. Every tone that runs past the end wraps to the
// start, so the loop has no seam. Its voices sum to a peak of 0.32 at every sample rate, far from
// clipping. Made in pieces like a clip (a slice of one tone at a time), which add up to exactly what
// one pass would make.
class MusicBuild {
    constructor(ctx) {
        const rate = ctx.sampleRate;
        this.buffer = ctx.createBuffer(1, Math.ceil(32 * rate), rate);
        this.pieces = musicPieces(this.buffer.getChannelData(0), rate);
    }

    step() {
        return this.pieces.next().done;
    }

    finish() {
        while (!this.step()) {}
        return this.buffer;
    }
}

function* musicPieces(data, rate) {
    const length = data.length;
    const hz = (midi) => 440 * Math.pow(2, (midi - 69) / 12);
    const chords = [[48, 55, 59, 64], [45, 52, 55, 60], [41, 48, 52, 57], [43, 50, 52, 59]];
    function* tone(freq, start, len, level, attack, harmonics) {
        const from = Math.floor(start * rate), n = Math.floor(len * rate);
        // A turning phasor (x = cos, y = sin) costs a few multiplications a sample where Math.sin would
        // cost far more.
        const w = 2 * Math.PI * freq / rate, c = Math.cos(w), sn = Math.sin(w);
        let x = 1, y = 0;
        for (let i = 0; i < n; ++i) {
            const t = i / rate;
            // Slow rise and fall: no clicks, and the chords melt into each other.
            const env = Math.min(1, t / attack) * Math.min(1, (len - t) / (len * 0.45));
            let v = y;
            if (harmonics) v += 0.3 * 2 * x * y + 0.12 * y * (3 - 4 * y * y);
            data[(from + i) % length] += v * env * level;
            const nx = x * c - y * sn;
            y = x * sn + y * c;
            x = nx;
            if ((i & 8191) === 8191) yield;
        }
    }
    for (let bar = 0; bar < 8; ++bar) {
        const chord = chords[bar % 4];
        for (const note of chord) yield* tone(hz(note), bar * 4, 5.2, 0.045, 1.4, false);
        yield* tone(hz(chord[0] - 12), bar * 4, 4.6, 0.06, 0.6, true);
    }
    // Pentatonic steps of C (C D E G A), two phrases of eight notes per half.
    const scale = [72, 74, 76, 79, 81, 84];
    const phrases = [[2, 1, 0, 1, 3, 2, 1, -1], [4, 3, 2, 3, 1, 2, 0, -1], [2, 3, 4, 5, 4, 2, 3, -1], [1, 2, 0, 1, 2, 1, 0, -1]];
    for (let p = 0; p < 4; ++p)
        for (let i = 0; i < 8; ++i) if (phrases[p][i] >= 0) yield* tone(hz(scale[phrases[p][i]]), p * 8 + i, 1.6, 0.05, 0.02, true);
}
