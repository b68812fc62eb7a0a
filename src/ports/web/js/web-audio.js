// WebAudio for the sources' reports: every clip is synthesised by its name into a buffer once, and
// each source's pitch is the buffer's playback rate. Browsers allow sound only after a gesture, so the
// audio context starts on the first one; it is suspended while the page is hidden. A looping clip
// asked for before that gesture (the music) waits and starts with it; other sounds are dropped.
// Making a clip's samples or a source node costs a slow phone milliseconds, which a frame that plays
// it cannot spare: once the context exists, the short clips are made between frames, a few pieces at a
// time, and a few unstarted source nodes are kept ready (each spare node makes its successor when it
// has played: its ended event comes between frames, and a frame asks for nothing). A clip asked for
// before it is made is finished there and then, as before.
const AUDIO_PLAY = 0, AUDIO_ONE_SHOT = 1, AUDIO_STOP = 2, AUDIO_MUTE = 3, AUDIO_UNMUTE = 4;
const SPARE_NODES = 6;

class WebAudioOut {
    constructor() {
        this.ctx = null;
        this.recipes = new Map();  // clip name (+ "#loop") -> its recipe
        this.buffers = new Map();  // recipe -> AudioBuffer, or the ClipBuild still making it
        this.ahead = [];           // recipes still to be made between frames
        this.spare = [];           // unstarted source nodes
        this.later = false;        // whether the between-frames work is asked for
        this.sources = new Map();  // source slot -> { muted, gain, main, waiting }
    }

    /// For tests: the context's state, the looping voices sounding now (playing and not muted), and
    /// the short clips not made yet.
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
        if (this.ctx && this.ctx.state === "suspended") this.ctx.resume().catch(() => {});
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
        if (kind === AUDIO_PLAY && loop && clip && (!this.ctx || this.ctx.state !== "running")) {
            s.waiting = { clip, pitch, volume };
            return;
        }
        // Sounds before the first gesture are dropped: the browser would not play them anyway.
        if (kind === AUDIO_STOP || !this.ctx || this.ctx.state !== "running" || !clip) return;
        const node = this.spare.pop() || this.ctx.createBufferSource();
        node.buffer = this.buffer(clip, loop);
        if (loop) node.loop = true;
        const rate = Math.max(0.25, Math.min(4, pitch || 1));
        if (rate !== 1) node.playbackRate.value = rate;
        // A voice at full volume goes straight into its source's gain; a gain of one would change no
        // sample and cost a node and two connections a play.
        const level = Math.max(0, volume);
        if (level !== 1) {
            const g = this.ctx.createGain();
            g.gain.value = level;
            node.connect(g);
            g.connect(s.gain);
            node.addEventListener("ended", () => g.disconnect());
        } else {
            node.connect(s.gain);
        }
        node.start();
        if (kind === AUDIO_PLAY) s.main = { node };
    }

    stopVoice(voice) {
        try {
            voice.node.stop();
        } catch (e) {}
    }

    recipe(name, loop) {
        const key = name + (loop ? "#loop" : "");
        let r = this.recipes.get(key);
        if (!r) this.recipes.set(key, (r = clipRecipe(name.toLowerCase(), loop)));
        return r;
    }

    /// The clip's buffer, made now if it was not made ahead (or finished, if it was begun).
    buffer(name, loop) {
        const r = this.recipe(name, loop);
        let b = this.buffers.get(r);
        if (!b || b instanceof ClipBuild) {
            b = r === MUSIC ? synthesiseMusic(this.ctx) : (b || new ClipBuild(this.ctx, r)).finish();
            this.buffers.set(r, b);
        }
        return b;
    }

    addSpare() {
        const node = this.ctx.createBufferSource();
        node.onended = () => {
            if (this.spare.length < SPARE_NODES) this.addSpare();
        };
        this.spare.push(node);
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
        if (window.requestIdleCallback) requestIdleCallback(work, { timeout: 500 });
        else setTimeout(work, 50);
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
            if (!b) this.buffers.set(r, (b = new ClipBuild(this.ctx, r)));
            if (!(b instanceof ClipBuild) || b.step()) {
                this.buffers.set(r, b instanceof ClipBuild ? b.buffer : b);
                this.ahead.shift();
            }
        } while (more());
    }
}

// Each clip is a sum of short tones: [frequency, start s, length s, level, wave]; waves are "sine",
// "triangle" and "noise". The first recipe whose pattern the clip's name matches is its sound; clips of
// one recipe share its buffer.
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
    [/over|lose|fail|error/, [[392, 0, 0.2, 0.4, "triangle"], [330, 0.18, 0.2, 0.4, "triangle"],
        [262, 0.36, 0.4, 0.4, "triangle"]]],
    [/(?:)/, [[587, 0, 0.12, 0.4, "triangle"]]],
].map(([pattern, tones]) => ({ pattern, tones, loop: false }));
const MUSIC = {};
const NOTES = [262, 330, 392, 523, 392, 330, 294, 349, 440, 587, 440, 349].map((f, i) => [f, i * 0.4, 0.9, 0.12, "sine"]);
const THEME = [false, true].map((loop) => ({ tones: NOTES, loop }));

/// The recipe of a clip (its lower-case name).
function clipRecipe(name, loop) {
    if (/music/.test(name)) return MUSIC;
    if (loop || /theme|ambient/.test(name)) return THEME[loop ? 1 : 0];
    return SHORT_CLIPS.find((r) => r.pattern.test(name));
}

// A clip's samples, made in pieces (a slice of one tone at a time) so that the work can wait between
// frames; the pieces add up to exactly what one pass would make.
class ClipBuild {
    constructor(ctx, recipe) {
        const rate = (this.rate = ctx.sampleRate);
        this.tones = recipe.tones;
        const seconds = this.tones.reduce((m, t) => Math.max(m, t[1] + t[2]), 0) + (recipe.loop ? 0 : 0.02);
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
// start, so the loop has no seam.
function synthesiseMusic(ctx) {
    const rate = ctx.sampleRate, seconds = 32, length = Math.ceil(seconds * rate);
    const buf = ctx.createBuffer(1, length, rate);
    const data = buf.getChannelData(0);
    const hz = (midi) => 440 * Math.pow(2, (midi - 69) / 12);
    const chords = [[48, 55, 59, 64], [45, 52, 55, 60], [41, 48, 52, 57], [43, 50, 52, 59]];
    const tone = (freq, start, len, level, attack, harmonics) => {
        const from = Math.floor(start * rate), n = Math.floor(len * rate);
        // A turning phasor (x = cos, y = sin) costs a few multiplications a sample where Math.sin would
        // cost far more: the whole loop is made at the first gesture, between two frames.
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
        }
    };
    for (let bar = 0; bar < 8; ++bar) {
        const chord = chords[bar % 4];
        for (const note of chord) tone(hz(note), bar * 4, 5.2, 0.045, 1.4, false);
        tone(hz(chord[0] - 12), bar * 4, 4.6, 0.06, 0.6, true);
    }
    // Pentatonic steps of C (C D E G A), two phrases of eight notes per half.
    const scale = [72, 74, 76, 79, 81, 84];
    const phrases = [[2, 1, 0, 1, 3, 2, 1, -1], [4, 3, 2, 3, 1, 2, 0, -1], [2, 3, 4, 5, 4, 2, 3, -1], [1, 2, 0, 1, 2, 1, 0, -1]];
    phrases.forEach((phrase, p) => {
        phrase.forEach((step, i) => {
            if (step < 0) return;
            const at = p * 8 + i;
            tone(hz(scale[step]), at, 1.6, 0.05, 0.02, true);
        });
    });
    // Gentle limit, so the sum of the voices never clips.
    let peak = 0;
    for (let i = 0; i < length; ++i) peak = Math.max(peak, Math.abs(data[i]));
    if (peak > 0.8) for (let i = 0; i < length; ++i) data[i] *= 0.8 / peak;
    return buf;
}
