// Draws one frame's items from the engine's buffers (layout: CanvasRenderer.hpp) on a 2D canvas.
// Supports: rounded rectangles and circles in a colour, fill amounts (horizontal, vertical, radial),
// named vector pictures (icons.js), text (left/centre/right, bold, multi-line, shrink to fit the
// width; resting labels drawn from bitmaps, label-cache.js), polylines with round or square caps, and
// a clip rectangle per item (a subtree kept inside its area).
// A frame may be partial: only the items that reach into a few clip rectangles, drawn inside them.
// Uses ICONS, roundedRectPath, OPAQUE_PICTURES and BITMAP_PICTURES (icons.js), LabelCache, labelBitmap,
// LABEL_SIZE_STEP and ALIGNS (label-cache.js).
const STRIDE = 26;
const FLAG_CLIPPED = 32;
const FLAG_STAND_IN = 64;  // set by the page on a label it drew from a size step's bitmap
const KIND_RECT = 0, KIND_CIRCLE = 1, KIND_TEXT = 2, KIND_LINE = 3;
const FILL_NONE = 0, FILL_HORIZONTAL = 1, FILL_VERTICAL = 2, FILL_RADIAL = 3;
const FONT_FAMILY = 'system-ui, -apple-system, "Segoe UI", Roboto, "Helvetica Neue", "Noto Sans", "DejaVu Sans", Arial, sans-serif';
const LINE_HEIGHT = 1.15;
const MEASURE_SIZE = 100;

class CanvasRenderer {
    constructor(canvas) {
        this.canvas = canvas;
        this.ctx = canvas.getContext("2d", { alpha: false });
        this.background = getComputedStyle(document.body).backgroundColor || "#000";
        this.capHeights = new Map();  // weight -> height of a digit, to centre text on it
        this.widths = [new Map(), new Map()];  // regular, bold: text -> width at MEASURE_SIZE
        this.font = "";  // the main context's font, fill style and alpha as last set (null: unknown)
        this.fill = null;
        this.alpha = 1;
        this.labels = new LabelCache();
        this.paths = new Map();  // shape and size -> Path2D
        this.bitmaps = new Map();  // picture, size and colour -> its bitmap (BITMAP_PICTURES)
        this.colors = new Map();  // packed colour -> CSS text
        this.strings = [];  // the last string table sent
        this.upright = false;  // whether the transform is known to be the identity
        this.rgba = [0, 0, 0, 0];  // an icon's colour, reused: a frame allocates nothing it need not
    }

    render(module, itemsPtr, count, pointsPtr, stringsPtr, stringsLength, width, height, dpr, clipPtr) {
        const bw = Math.max(1, Math.round(width * dpr)), bh = Math.max(1, Math.round(height * dpr));
        if (this.canvas.width !== bw || this.canvas.height !== bh) {
            this.canvas.width = bw;
            this.canvas.height = bh;
        }
        const f = module.HEAPF32, pts = pointsPtr >> 2;
        // A negative length: the same table as the last frame's.
        if (stringsLength >= 0) this.strings = stringsLength > 0 ? module.UTF8ToString(stringsPtr, stringsLength).split("\x1f") : [];
        const strings = this.strings;
        const ctx = this.ctx;
        this.font = null;
        this.fill = null;
        this.labels.beginFrame();
        this.standIns = false;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        this.upright = true;
        ctx.globalAlpha = this.alpha = 1;
        // The rectangles to redraw (x, y, width, height each), none when the whole canvas is drawn.
        const c = clipPtr >> 2, areas = f[c], partial = areas > 0;
        if (partial) {
            ctx.save();
            ctx.beginPath();
            for (let a = c + 1; a < c + 1 + areas * 4; a += 4) ctx.rect(f[a], f[a + 1], f[a + 2], f[a + 3]);
            ctx.clip();
        }
        // A scene whose first item is an opaque backdrop over the whole canvas needs no clearing: in
        // software rendering every full-canvas fill is a large part of a frame.
        if (count === 0 || !this.coversCanvas(f, itemsPtr >> 2, bw, bh, strings)) {
            this.setFill(this.background);
            if (!partial) ctx.fillRect(0, 0, bw, bh);
            for (let a = c + 1; a < c + 1 + areas * 4; a += 4) ctx.fillRect(f[a], f[a + 1], f[a + 2], f[a + 3]);
        }
        this.drawItems(f, itemsPtr >> 2, count, pts, strings);
        if (partial) this.restore();
        // Whether a label was drawn from a stand-in (a shared size step or its text) instead of its own
        // bitmap (each such item is marked FLAG_STAND_IN): the engine draws it again once no bitmap is
        // waiting to be made, so what stays on screen does not depend on which frames redrew it.
        return this.standIns;
    }

    /// Whether label bitmaps are still being made between frames: the engine asks before it draws a
    /// stand-in label again (CanvasRenderer.cpp).
    labelsWaiting() {
        return this.labels.pending.size > 0;
    }

    /// Draws the items in order, each run of items with one clip under a single clip.
    drawItems(f, first, count, pts, strings) {
        const ctx = this.ctx;
        // The clip in force (left, top, right, bottom): runs of items share one.
        let clip = false, left = 0, top = 0, right = 0, bottom = 0;
        for (let i = 0, o = first; i < count; ++i, o += STRIDE) {
            const kind = f[o];
            const clipped = (f[o + 18] & FLAG_CLIPPED) !== 0;
            const sameClip = clipped ? clip && left === f[o + 22] && top === f[o + 23] &&
                right === f[o + 24] && bottom === f[o + 25] : !clip;
            if (!sameClip) {
                if (clip) this.restore();
                clip = clipped;
                if (clipped) {
                    left = f[o + 22], top = f[o + 23], right = f[o + 24], bottom = f[o + 25];
                    this.setAlpha(1);
                    ctx.save();
                    this.setUpright();
                    ctx.beginPath();
                    ctx.rect(left, top, right - left, bottom - top);
                    ctx.clip();
                }
            }
            // Only labels and bitmap pictures draw with a global alpha (their bitmaps carry an opaque colour).
            if (kind !== KIND_TEXT) this.setAlpha(1);
            if (kind === KIND_LINE) {
                this.drawLine(f, pts + f[o + 20] * 2, f[o + 21], f[o + 19], (f[o + 18] & 16) !== 0, this.colorOf(f, o));
                continue;
            }
            const w = f[o + 7], h = f[o + 8], s = f[o + 16];
            const str = s >= 0 ? strings[s] : "";
            if (kind === KIND_TEXT) {
                this.drawText(f, o, str, w, h);
            } else {
                ctx.setTransform(f[o + 1], f[o + 2], f[o + 3], f[o + 4], f[o + 5], f[o + 6]);
                this.upright = false;
                this.drawShape(kind, w, h, f[o + 13], f[o + 14], f[o + 15], str, this.colorOf(f, o), f, o);
            }
        }
        if (clip) this.restore();
    }

    // Canvas state is set only when it changes: most items share their fill and are opaque, and every
    // setting is a call into the browser.
    setFill(css) {
        if (this.fill !== css) {
            this.ctx.fillStyle = css;
            this.fill = css;
        }
    }

    setAlpha(alpha) {
        if (this.alpha !== alpha) {
            this.ctx.globalAlpha = alpha;
            this.alpha = alpha;
        }
    }

    setUpright() {
        if (!this.upright) {
            this.ctx.setTransform(1, 0, 0, 1, 0, 0);
            this.upright = true;
        }
    }

    /// A restore puts back the font, fill style and transform of its save, whatever they were, and its
    /// alpha: every save is made at 1.
    restore() {
        this.ctx.restore();
        this.font = null;
        this.fill = null;
        this.alpha = 1;
        this.upright = false;
    }

    /// Is item o an opaque unrotated rectangle covering the whole backing store: a plain one, or a
    /// theme's backdrop (its bitmap is opaque throughout)?
    coversCanvas(f, o, bw, bh, strings) {
        if (f[o] !== KIND_RECT || f[o + 12] < 1 || f[o + 13] !== 0 || f[o + 14] !== FILL_NONE || (f[o + 18] & FLAG_CLIPPED) !== 0) return false;
        if (f[o + 16] >= 0 && !OPAQUE_PICTURES.has(strings[f[o + 16]])) return false;
        if (f[o + 2] !== 0 || f[o + 3] !== 0) return false;
        const hw = (Math.abs(f[o + 1]) * f[o + 7]) / 2, hh = (Math.abs(f[o + 4]) * f[o + 8]) / 2;
        return f[o + 5] - hw <= 0 && f[o + 5] + hw >= bw && f[o + 6] - hh <= 0 && f[o + 6] + hh >= bh;
    }

    drawShape(kind, w, h, radius, fill, amount, picture, css, f, o) {
        const ctx = this.ctx;
        const clipped = fill !== FILL_NONE && amount < 1;
        if (clipped) {
            this.setAlpha(1);
            ctx.save();
            ctx.beginPath();
            if (fill === FILL_HORIZONTAL) ctx.rect(-w / 2, -h / 2, w * amount, h);
            else if (fill === FILL_VERTICAL) ctx.rect(-w / 2, h / 2 - h * amount, w, h * amount);
            else {
                // Clockwise from the top, as a clock's hand sweeps.
                const r = Math.hypot(w, h);
                ctx.moveTo(0, 0);
                ctx.arc(0, 0, r, -Math.PI / 2, -Math.PI / 2 + Math.PI * 2 * amount);
                ctx.closePath();
            }
            ctx.clip();
        }
        const icon = picture ? ICONS[picture] : undefined;
        if (icon && BITMAP_PICTURES.has(picture)) {
            this.drawBitmapPicture(icon, picture, w, h, f, o);
        } else if (icon) {
            ctx.fillStyle = css;
            ctx.strokeStyle = css;
            ctx.beginPath();
            const rgba = this.rgba;
            rgba[0] = f[o + 9] * 255, rgba[1] = f[o + 10] * 255, rgba[2] = f[o + 11] * 255, rgba[3] = f[o + 12];
            icon(ctx, w, h, rgba, f[o + 1], f[o + 2], f[o + 3], f[o + 4]);
            this.fill = null;  // icons set their own styles
        } else {
            this.setFill(css);
            ctx.fill(this.shapePath(kind, w, h, radius));
        }
        if (clipped) this.restore();
    }

    /// A picture that moves every frame at about one size (the tutorial's hand, pressed a little smaller)
    /// is drawn once into a bitmap at the largest device scale it has shown and then placed with one
    /// image draw, its opacity the item's alpha: a few path fills and a stroke a frame become one. A
    /// much smaller scale (the window moved to a screen of fewer pixels) makes it anew, sharp.
    drawBitmapPicture(icon, picture, w, h, f, o) {
        const scale = Math.sqrt(Math.abs(f[o + 1] * f[o + 4] - f[o + 2] * f[o + 3])) || 1;
        const rgb = ((f[o + 9] * 255) | 0) * 65536 + ((f[o + 10] * 255) | 0) * 256 + ((f[o + 11] * 255) | 0);
        const key = picture + " " + w + " " + h + " " + rgb;
        const bitmaps = this.bitmaps;
        let b = bitmaps.get(key);
        if (!b || b.scale < scale - 1e-3 || b.scale * 0.7 > scale) {
            // A margin for the outline and the thumb reaching past the rectangle.
            const bw = Math.ceil(w * 1.4 * scale) + 4, bh = Math.ceil(h * 1.4 * scale) + 4;
            const canvas = document.createElement("canvas");
            canvas.width = bw;
            canvas.height = bh;
            const g = canvas.getContext("2d");
            g.setTransform(scale, 0, 0, scale, bw / 2, bh / 2);
            const rgba = [f[o + 9] * 255, f[o + 10] * 255, f[o + 11] * 255, 1];
            g.fillStyle = g.strokeStyle = this.cssColor(f[o + 9], f[o + 10], f[o + 11], 1);
            g.beginPath();
            icon(g, w, h, rgba, scale, 0, 0, scale);
            if (bitmaps.size > 16) bitmaps.clear();
            b = { canvas, scale, w: bw / scale, h: bh / scale };
            bitmaps.set(key, b);
        }
        this.setAlpha(f[o + 12]);
        this.ctx.drawImage(b.canvas, -b.w / 2, -b.h / 2, b.w, b.h);
    }

    // Shapes repeat (every block has the same size): their paths are made once.
    shapePath(kind, w, h, radius) {
        // A numeric key: making a text key of four floats costs more than the path itself.
        const key = kind + w * 7919 + h * 104729 + radius * 1299709;
        let entry = this.paths.get(key);
        if (!entry || entry.w !== w || entry.h !== h || entry.radius !== radius || entry.kind !== kind) {
            const path = new Path2D();
            if (kind === KIND_CIRCLE) path.ellipse(0, 0, w / 2, h / 2, 0, 0, Math.PI * 2);
            else if (radius > 0) roundedRectPath(path, -w / 2, -h / 2, w, h, radius);
            else path.rect(-w / 2, -h / 2, w, h);
            if (this.paths.size > 512) this.paths.clear();
            entry = { kind, w, h, radius, path };
            this.paths.set(key, entry);
        }
        return entry.path;
    }

    colorOf(f, o) {
        return this.cssColor(f[o + 9], f[o + 10], f[o + 11], f[o + 12]);
    }

    cssColor(r, g, b, a) {
        const key = ((((r * 255) | 0) * 256 + ((g * 255) | 0)) * 256 + ((b * 255) | 0)) * 256 + Math.round(a * 255);
        let css = this.colors.get(key);
        if (css === undefined) {
            css = `rgba(${(r * 255) | 0},${(g * 255) | 0},${(b * 255) | 0},${Math.round(a * 255) / 255})`;
            if (this.colors.size > 4096) this.colors.clear();
            this.colors.set(key, css);
        }
        return css;
    }

    // Text is laid out in device pixels (the matrix's scale taken out), so glyphs are rasterised at
    // the size they appear and stay crisp at any device pixel ratio; labels come from bitmaps.
    drawText(f, o, text, w, h) {
        const ctx = this.ctx;
        const a = f[o + 1], b = f[o + 2], c = f[o + 3], d = f[o + 4];
        const scale = Math.sqrt(Math.abs(a * d - b * c)) || 1;
        const ta = a / scale, tb = b / scale, tc = c / scale, td = d / scale;
        const flags = f[o + 18], align = flags & 3, bold = (flags & 4) !== 0, shrink = (flags & 8) !== 0;
        const boxW = w * scale, boxH = h * scale;
        // Most labels are one line: they are split only when they have more.
        const lines = text.indexOf("\n") < 0 ? null : text.split("\n");
        const lineCount = lines ? lines.length : 1;
        let size = f[o + 17] * scale;
        if (shrink && boxW > 0) {
            let widest = 0;
            if (!lines) widest = this.width(bold, text, size);
            else for (const line of lines) widest = Math.max(widest, this.width(bold, line, size));
            const fit = Math.min(boxW / (widest || 1), boxH > 0 ? boxH / (size * LINE_HEIGHT * lineCount) : 1);
            if (fit < 1) size *= fit;
        }
        const font = fontKey(bold, size);
        const lineH = size * LINE_HEIGHT;
        const y0 = this.capHeight(bold, size) / 2 - (lineH * (lineCount - 1)) / 2;
        const x = align === 0 ? -boxW / 2 : align === 2 ? boxW / 2 : 0;
        const r = f[o + 9], g = f[o + 10], bl = f[o + 11], alpha = f[o + 12];
        const rgb = ((r * 255) | 0) * 65536 + ((g * 255) | 0) * 256 + ((bl * 255) | 0);
        const key = labelKey(font, align, rgb, false);
        const label = this.labels.get(text, key);
        this.setAlpha(alpha);
        if (label) {
            const px = x - label.x, py = y0 - label.y;
            if (Math.abs(tb) < 1e-4 && Math.abs(tc) < 1e-4 && Math.abs(ta - 1) < 1e-4 && Math.abs(td - 1) < 1e-4) {
                // Upright and unscaled: whole device pixels keep the bitmap as sharp as the text. A run
                // of such labels (a board's numbers) shares one identity transform.
                this.setUpright();
                ctx.drawImage(label.canvas, Math.round(f[o + 5] + px), Math.round(f[o + 6] + py));
            } else {
                ctx.setTransform(ta, tb, tc, td, f[o + 5], f[o + 6]);
                this.upright = false;
                ctx.drawImage(label.canvas, px, py);
            }
            return;
        }
        if (size < 1) return;
        // No bitmap of its own: this frame draws a stand-in, and the engine draws the label again once
        // the bitmaps being made between frames are there. Rasterising a label of 100 px takes several
        // milliseconds on a slow phone, too much inside a frame.
        this.standIns = true;
        f[o + 18] = f[o + 18] | FLAG_STAND_IN;
        const css = this.cssColor(r, g, bl, 1);
        let stand;
        if (this.labels.due(text, key)) {
            // It rests (or a text changed in a look another text rests in: the score): its own bitmap.
            const lineList = lines || [text];
            this.labels.later(text, key, true, () => labelBitmap(fontText(font), css, lineList, lineH, align, size));
            stand = this.labels.near(text, key);
        } else {
            // Its size changes (it pops in, it grows): the bitmap of the next larger size step, shared
            // by every label of that text while it moves, or another bitmap of it near that size.
            const step = LABEL_SIZE_STEP ** Math.ceil(Math.log(size) / Math.log(LABEL_SIZE_STEP));
            const atStep = labelKey(fontKey(bold, step), align, rgb, true);
            stand = this.labels.get(text, atStep) || this.labels.near(text, key);
            if (!stand) {
                this.labels.later(text, atStep, false,
                    () => labelBitmap(fontText(fontKey(bold, step)), css, lines || [text], step * LINE_HEIGHT, align, step));
            }
        }
        ctx.setTransform(ta, tb, tc, td, f[o + 5], f[o + 6]);
        this.upright = false;
        if (stand) {
            const k = size / stand.size;
            ctx.translate(x, y0);
            ctx.scale(k, k);
            ctx.drawImage(stand.canvas, -stand.x, -stand.y);
        } else {
            // Nothing near its size (a merged block's new number, a new score): the text itself, which
            // costs less than making its bitmap.
            this.setFont(fontText(font));
            this.setFill(css);
            ctx.textAlign = ALIGNS[align];
            if (!lines) ctx.fillText(text, x, y0);
            else for (let i = 0; i < lines.length; ++i) ctx.fillText(lines[i], x, y0 + i * lineH);
        }
    }

    setFont(font) {
        if (this.font !== font) {
            this.ctx.font = font;
            this.font = font;
        }
    }

    // Widths and heights are measured once at a reference size and scaled: text grows in proportion
    // to its size, and sizes change every frame while a label scales.
    width(bold, text, size) {
        const widths = this.widths[bold ? 1 : 0];
        let w = widths.get(text);
        if (w === undefined) {
            this.setFont(fontText(fontKey(bold, MEASURE_SIZE)));
            w = this.ctx.measureText(text).width;
            if (widths.size > 1024) widths.clear();
            widths.set(text, w);
        }
        return (w * size) / MEASURE_SIZE;
    }

    capHeight(bold, size) {
        const key = bold ? "b" : "r";
        let ch = this.capHeights.get(key);
        if (ch === undefined) {
            this.setFont(fontText(fontKey(bold, MEASURE_SIZE)));
            ch = this.ctx.measureText("0").actualBoundingBoxAscent || MEASURE_SIZE * 0.72;
            this.capHeights.set(key, ch);
        }
        return (ch * size) / MEASURE_SIZE;
    }

    drawLine(f, at, n, width, round, css) {
        if (n < 1 || width <= 0) return;
        const ctx = this.ctx;
        this.setUpright();
        ctx.lineWidth = width;
        ctx.lineCap = round ? "round" : "butt";
        ctx.lineJoin = round ? "round" : "miter";
        ctx.strokeStyle = css;
        ctx.beginPath();
        ctx.moveTo(f[at], f[at + 1]);
        if (n === 1) ctx.lineTo(f[at], f[at + 1]);
        for (let i = 1; i < n; ++i) ctx.lineTo(f[at + i * 2], f[at + i * 2 + 1]);
        ctx.stroke();
    }
}

// Sizes go in quarter pixels, so that labels of nearly the same size share a font and a bitmap: a
// font is named by its size in quarter pixels, negative when bold, and its text is made once.
function fontKey(bold, size) {
    const quarters = Math.max(2, Math.round(size * 4));
    return bold ? -quarters : quarters;
}
const FONTS = new Map();  // font key -> font text
function fontText(key) {
    let font = FONTS.get(key);
    if (font === undefined) {
        font = `${key < 0 ? "bold " : ""}${Math.abs(key) / 4}px ${FONT_FAMILY}`;
        if (FONTS.size > 1024) FONTS.clear();
        FONTS.set(key, font);
    }
    return font;
}
/// What tells apart the bitmaps of one text: font, alignment, opaque colour (24 bits), and whether it
/// is a stand-in of a size step; one number, so that no key text is built per label and frame.
function labelKey(font, align, rgb, standIn) {
    return (((Math.abs(font) * 2 + (font < 0 ? 1 : 0)) * 4 + align) * 2 + (standIn ? 1 : 0)) * 16777216 + rgb;
}
