// Labels kept as bitmaps. Shaping and rasterising text is the costliest part of a frame, and most
// labels look the same from one frame to the next (a board full of numbers). A label gets a bitmap of
// its exact size once it has been asked for at that size in two frames running, or at once when
// another text rests in that look (a score or a coin count that changes keeps its size); while its
// size changes (a pop-in) it is drawn from shared bitmaps of fixed size steps, a little scaled down.
// The colour's alpha is applied when drawing, so a fading label keeps its bitmap too.
// Bitmaps are made between frames (later): rasterising a word of 100 px or more takes several
// milliseconds on a slow phone, too much inside a frame. Until its bitmap is there a label is drawn
// from another bitmap of its text near its size, or as text.
const LABEL_CACHE_SIZE = 600;
const LABEL_SIZE_STEP = 1.15;
const ALIGNS = ["left", "center", "right"];  // a text's alignment by its number

class LabelCache {
    constructor() {
        // text -> (key -> { canvas, x, y }): the bitmap and where its anchor sits in it. Keyed by the
        // text first: the page's string table hands the same text objects out frame after frame, and
        // the rest of a label's look is one number (labelKey).
        this.bitmaps = new Map();
        this.count = 0;
        this.asked = new Map();  // text -> (key -> the last frame it was asked for)
        this.askedCount = 0;
        this.frame = 0;
        this.resting = new Set();  // the looks (keys) that some text has a bitmap of its own in
        // text + key -> a bitmap to make between frames, and the last frame that asked for it. While
        // there is one, the engine does not draw the labels that wait again (CanvasRenderer.cpp).
        this.pending = new Map();
        this.scheduled = false;
        this.run = this.run.bind(this);
    }

    /// Makes a bitmap once the frame is done (`make` returns it); until then the label is drawn from
    /// a stand-in. The engine draws it again once no bitmap is waiting, so a label that waits costs
    /// no frames of its own.
    later(text, key, resting, make) {
        const id = text + "\x1f" + key;
        const job = this.pending.get(id);
        if (job) {
            job.asked = this.frame;
            return;
        }
        this.pending.set(id, { text, key, resting, make, asked: this.frame });
        if (!this.scheduled) {
            this.scheduled = true;
            idle(this.run);
        }
    }

    /// Makes the waiting bitmaps that the last frame drawn asked for, within the idle time given, at
    /// least one a call. Those it did not ask for are dropped unmade: the size steps a pop-in has grown
    /// past, labels that went away. Made in the order asked, they would hold back the bitmaps the
    /// screen waits for by several milliseconds each on a slow phone.
    run(deadline) {
        this.scheduled = false;
        let made = false;
        for (const [id, job] of this.pending) {
            if (deadline && deadline.timeRemaining() < 2 && made) break;
            this.pending.delete(id);
            if (job.asked !== this.frame || this.get(job.text, job.key)) continue;
            this.put(job.text, job.key, job.make(), job.resting);
            made = true;
        }
        if (this.pending.size) {
            this.scheduled = true;
            idle(this.run);
        }
    }

    beginFrame() {
        this.frame++;
        if (this.count > LABEL_CACHE_SIZE) this.clear();
        if (this.askedCount > LABEL_CACHE_SIZE * 4) {
            this.asked.clear();
            this.askedCount = 0;
        }
    }

    clear() {
        this.pending.clear();
        for (const byKey of this.bitmaps.values())
            for (const kept of byKey.values()) if (kept.canvas.close) kept.canvas.close();
        this.bitmaps.clear();
        this.count = 0;
        this.resting.clear();
        this.asked.clear();
        this.askedCount = 0;
    }

    /// The bitmap of a label, if it has one.
    get(text, key) {
        const byKey = this.bitmaps.get(text);
        return byKey && byKey.get(key);
    }

    /// Whether a label without a bitmap should get one now: on its second frame running, or at once in
    /// a look another text rests in (until then it is drawn from a size step).
    due(text, key) {
        if (this.resting.has(key)) return true;
        let byKey = this.asked.get(text);
        if (!byKey) this.asked.set(text, (byKey = new Map()));
        const last = byKey.get(key);
        if (last === undefined) this.askedCount++;
        byKey.set(key, this.frame);
        return last === this.frame - 1;
    }

    /// A bitmap of the text in the look of `key` (weight, alignment, colour) to stand in for one not
    /// made yet: the least size at or above key's, up to twice it (drawn smaller, it stays sharp).
    near(text, key) {
        const byKey = this.bitmaps.get(text);
        const look = lookOf(key), size = sizeOf(key);
        let near;
        if (byKey)
            for (const [k, kept] of byKey)
                if (lookOf(k) === look && kept.size >= size && kept.size <= size * 2 && !(near && near.size < kept.size))
                    near = kept;
        return near;
    }

    /// Keeps a label's bitmap and returns it; `resting` when it is the label's own, not a size step's.
    put(text, key, kept, resting) {
        kept.size = sizeOf(key);
        if (resting) this.resting.add(key);
        let byKey = this.bitmaps.get(text);
        if (!byKey) this.bitmaps.set(text, (byKey = new Map()));
        if (!byKey.has(key)) this.count++;
        byKey.set(key, kept);
        return kept;
    }
}

// A label's key (labelKey, canvas-renderer.js) holds its font's size in quarter pixels, its weight,
// alignment and colour in one number.
/// The look of a label key without its size or stand-in mark: its weight, alignment and colour.
function lookOf(key) {
    return (Math.floor(key / 33554432) % 8) * 16777216 + (key % 16777216);
}
/// The font size of a label key, in pixels.
function sizeOf(key) {
    return Math.floor(key / 268435456) / 4;
}

/// Calls `f` when the page is idle, at the latest 50 ms on.
function idle(f) {
    if (typeof requestIdleCallback === "function") requestIdleCallback(f, { timeout: 50 });
    else setTimeout(f, 0);
}

/// Draws `lines` (first baseline at 0, `lineH` apart, aligned at x = 0 by `align`) into a bitmap of
/// their own; returns it with the position of that origin inside it.
function labelBitmap(font, color, lines, lineH, align, size) {
    const measure = (LabelCache.measurer ||= document.createElement("canvas").getContext("2d"));
    measure.font = font;
    const widths = lines.map((line) => measure.measureText(line).width);
    const widest = Math.max(...widths, 1);
    const pad = Math.ceil(size * 0.2) + 2;
    const ascent = Math.ceil(size * 1.05), descent = Math.ceil(size * 0.35);
    const width = Math.ceil(widest) + 2 * pad;
    const height = ascent + descent + Math.ceil(lineH * (lines.length - 1)) + 2 * pad;
    // An ImageBitmap is the cheapest source to draw from; a plain canvas where there is none. The
    // bitmaps are taken from one scratch canvas: making a canvas and its context costs more than
    // drawing the label, and resizing it clears it and resets its state.
    const offscreen = typeof OffscreenCanvas !== "undefined";
    const canvas = offscreen ? (LabelCache.scratch ||= new OffscreenCanvas(1, 1)) : document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const g = offscreen ? (LabelCache.scratchContext ||= canvas.getContext("2d")) : canvas.getContext("2d");
    const x = pad + (align === 0 ? 0 : align === 2 ? widest : widest / 2), y = pad + ascent;
    g.font = font;
    g.fillStyle = color;
    g.textBaseline = "alphabetic";
    g.textAlign = ALIGNS[align];
    lines.forEach((line, i) => g.fillText(line, x, y + i * lineH));
    return { canvas: offscreen ? canvas.transferToImageBitmap() : canvas, x, y };
}
