// Vector pictures drawn by name inside an item's rectangle (y down, origin at its centre), in the
// item's colour. A name missing here draws as the item's plain shape.
const ICONS = {
    "icon-pause": (ctx, w, h) => {
        const s = Math.min(w, h), bw = s * 0.16, bh = s * 0.56;
        roundedRectPath(ctx, -s * 0.2 - bw / 2, -bh / 2, bw, bh, bw * 0.4);
        roundedRectPath(ctx, s * 0.2 - bw / 2, -bh / 2, bw, bh, bw * 0.4);
        ctx.fill();
    },
    "icon-play": (ctx, w, h) => {
        const s = Math.min(w, h);
        ctx.beginPath();
        ctx.moveTo(-s * 0.22, -s * 0.3);
        ctx.lineTo(s * 0.32, 0);
        ctx.lineTo(-s * 0.22, s * 0.3);
        ctx.closePath();
        ctx.lineJoin = "round";
        ctx.lineWidth = s * 0.08;
        ctx.fill();
        ctx.stroke();
    },
    // An arrow pointing left whose tail bends back underneath it.
    "icon-undo": (ctx, w, h) => {
        const s = Math.min(w, h), y = -s * 0.1, r = s * 0.17;
        ctx.lineWidth = s * 0.1;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        ctx.beginPath();
        ctx.moveTo(-s * 0.2, y);
        ctx.lineTo(s * 0.08, y);
        ctx.arc(s * 0.08, y + r, r, -Math.PI / 2, Math.PI / 2);
        ctx.lineTo(-s * 0.12, y + 2 * r);
        ctx.stroke();
        ctx.beginPath();
        ctx.moveTo(-s * 0.38, y);
        ctx.lineTo(-s * 0.18, y - s * 0.17);
        ctx.lineTo(-s * 0.18, y + s * 0.17);
        ctx.closePath();
        ctx.fill();
        ctx.stroke();
    },
    "icon-restart": (ctx, w, h) => arrowArc(ctx, Math.min(w, h), -Math.PI * 0.35, Math.PI * 1.3, false),
    "icon-home": (ctx, w, h) => {
        const s = Math.min(w, h);
        ctx.lineJoin = "round";
        ctx.lineCap = "round";
        ctx.lineWidth = s * 0.09;
        ctx.beginPath();
        ctx.moveTo(-s * 0.36, -s * 0.02);
        ctx.lineTo(0, -s * 0.34);
        ctx.lineTo(s * 0.36, -s * 0.02);
        ctx.stroke();
        ctx.beginPath();
        ctx.moveTo(-s * 0.24, -s * 0.08);
        ctx.lineTo(-s * 0.24, s * 0.32);
        ctx.lineTo(-s * 0.07, s * 0.32);
        ctx.lineTo(-s * 0.07, s * 0.12);
        ctx.lineTo(s * 0.07, s * 0.12);
        ctx.lineTo(s * 0.07, s * 0.32);
        ctx.lineTo(s * 0.24, s * 0.32);
        ctx.lineTo(s * 0.24, -s * 0.08);
        ctx.lineTo(0, -s * 0.24);
        ctx.closePath();
        ctx.fill();
    },
    // A coin in the item's colour: a darker rim, a ring stamped into the face and a shine.
    coin: (ctx, w, h, color) => {
        const r = Math.min(w, h) / 2;
        const styles = coinStyles(color);
        ctx.beginPath();
        ctx.arc(0, 0, r, 0, Math.PI * 2);
        ctx.fillStyle = styles.rim;
        ctx.fill();
        ctx.beginPath();
        ctx.arc(0, -r * 0.07, r * 0.88, 0, Math.PI * 2);
        ctx.fillStyle = styles.face;
        ctx.fill();
        ctx.beginPath();
        ctx.arc(0, -r * 0.07, r * 0.58, 0, Math.PI * 2);
        ctx.lineWidth = r * 0.14;
        ctx.strokeStyle = styles.ring;
        ctx.stroke();
        ctx.beginPath();
        ctx.ellipse(-r * 0.34, -r * 0.42, r * 0.16, r * 0.09, -0.7, 0, Math.PI * 2);
        ctx.fillStyle = styles.shine;
        ctx.fill();
    },
};

// `ctx` is a canvas context or a Path2D.
function roundedRectPath(ctx, x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    const q = Math.PI / 2;
    ctx.moveTo(x + r, y);
    ctx.lineTo(x + w - r, y);
    ctx.arc(x + w - r, y + r, r, -q, 0);
    ctx.lineTo(x + w, y + h - r);
    ctx.arc(x + w - r, y + h - r, r, 0, q);
    ctx.lineTo(x + r, y + h);
    ctx.arc(x + r, y + h - r, r, q, 2 * q);
    ctx.lineTo(x, y + r);
    ctx.arc(x + r, y + r, r, 2 * q, 3 * q);
    ctx.closePath();
}

// An open circular arrow: the arc runs from `from` over `sweep` radians (counter-clockwise when `ccw`),
// with the head at its end. Angles grow clockwise, as the canvas's y points down.
function arrowArc(ctx, s, from, sweep, ccw) {
    const r = s * 0.28, lw = s * 0.1;
    const to = ccw ? from - sweep : from + sweep;
    ctx.lineWidth = lw;
    ctx.lineCap = "round";
    ctx.beginPath();
    ctx.arc(0, s * 0.04, r, from, to, ccw);
    ctx.stroke();
    const ex = Math.cos(to) * r, ey = s * 0.04 + Math.sin(to) * r;
    // The head points along the arc's direction at its end.
    const dir = to + (ccw ? -Math.PI / 2 : Math.PI / 2);
    const hx = Math.cos(dir), hy = Math.sin(dir), nx = -hy, ny = hx, hs = s * 0.17;
    ctx.beginPath();
    ctx.moveTo(ex + hx * hs, ey + hy * hs);
    ctx.lineTo(ex + nx * hs * 0.85, ey + ny * hs * 0.85);
    ctx.lineTo(ex - nx * hs * 0.85, ey - ny * hs * 0.85);
    ctx.closePath();
    ctx.fill();
}

// The coins on a board share one colour: their styles are made again only when it changes.
const COIN = { color: [-1, -1, -1, -1], rim: "", face: "", ring: "", shine: "" };
function coinStyles(color) {
    const c = COIN.color;
    if (c[0] !== color[0] || c[1] !== color[1] || c[2] !== color[2] || c[3] !== color[3]) {
        for (let i = 0; i < 4; ++i) c[i] = color[i];
        const shade = (k) => mulColor([k * 255, k * 255, k * 255], color);
        COIN.rim = shade(0.78);
        COIN.face = shade(1);
        COIN.ring = shade(0.86);
        COIN.shine = `rgba(255,255,255,${0.55 * color[3]})`;
    }
    return COIN;
}

function mulColor(rgb, color) {
    // `color` holds 0..255 channels and a 0..1 alpha.
    return `rgba(${Math.round((rgb[0] * color[0]) / 255)},${Math.round((rgb[1] * color[1]) / 255)},` +
        `${Math.round((rgb[2] * color[2]) / 255)},${color[3]})`;
}

// The tutorial's pointing hand, in the item's colour with a dark outline so it reads on any block; the
// tip of the index finger is the rectangle's top centre.
ICONS.hand = (ctx, w, h, color) => {
    const paths = handPaths(w, h);
    ctx.lineJoin = "round";
    ctx.lineWidth = Math.min(w, h) * 0.09;
    ctx.strokeStyle = `rgba(27,34,51,${0.9 * color[3]})`;
    ctx.stroke(paths.outline);
    ctx.fill(paths.outline);
    // The nail hints at which way the finger points.
    ctx.fillStyle = `rgba(27,34,51,${0.18 * color[3]})`;
    ctx.fill(paths.nail);
};

// Drawn from a bitmap made once (canvas-renderer.js): it moves every frame.
const BITMAP_PICTURES = new Set(["hand"]);

// The hand moves every frame at one size: its paths are made once per size, not rebuilt from their
// many arcs every frame.
const HAND_PATHS = new Map();
function handPaths(w, h) {
    const key = w * 100003 + h;
    let paths = HAND_PATHS.get(key);
    if (paths && paths.w === w && paths.h === h) return paths;
    const outline = new Path2D();
    const rr = (x0, y0, x1, y1, r) => roundedRectPath(outline, x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h, r * w);
    rr(-0.13, -0.5, 0.13, 0.2, 0.13);   // index finger
    rr(0.06, -0.1, 0.3, 0.24, 0.12);    // folded middle finger
    rr(0.22, -0.02, 0.44, 0.28, 0.11);  // ring finger
    rr(0.34, 0.06, 0.5, 0.32, 0.08);    // little finger
    rr(-0.2, 0.04, 0.46, 0.5, 0.18);    // palm
    // The thumb, leaning out to the left.
    const thumb = new Path2D();
    roundedRectPath(thumb, -0.11 * w, -0.2 * h, 0.22 * w, 0.34 * h, 0.11 * w);
    outline.addPath(thumb, new DOMMatrix().translateSelf(-0.2 * w, 0.16 * h).rotateSelf((-0.75 * 180) / Math.PI));
    const nail = new Path2D();
    roundedRectPath(nail, -0.07 * w, -0.45 * h, 0.14 * w, 0.12 * h, 0.05 * w);
    if (HAND_PATHS.size > 16) HAND_PATHS.clear();
    paths = { w, h, outline, nail };
    HAND_PATHS.set(key, paths);
    return paths;
}

// A padlock: the shackle's arc over a rounded body with a keyhole.
ICONS["icon-lock"] = (ctx, w, h) => {
    const s = Math.min(w, h);
    ctx.lineWidth = s * 0.11;
    ctx.lineCap = "round";
    ctx.beginPath();
    ctx.arc(0, -s * 0.08, s * 0.2, Math.PI, 0);
    ctx.lineTo(s * 0.2, s * 0.02);
    ctx.moveTo(-s * 0.2, -s * 0.08);
    ctx.lineTo(-s * 0.2, s * 0.02);
    ctx.stroke();
    ctx.beginPath();
    roundedRectPath(ctx, -s * 0.34, -s * 0.02, s * 0.68, s * 0.44, s * 0.09);
    ctx.fill();
    ctx.fillStyle = "rgba(0,0,0,0.5)";
    ctx.beginPath();
    ctx.arc(0, s * 0.16, s * 0.06, 0, Math.PI * 2);
    ctx.fill();
    ctx.fillRect(-s * 0.025, s * 0.17, s * 0.05, s * 0.13);
};

// The themes' backgrounds: gradients, soft shapes and patterns painted once per size into a bitmap of
// the item's size in device pixels, then copied; `paint(g, W, H, rnd)` draws in pixels from the top
// left and covers the bitmap with opaque colour first, so nothing under a backdrop shows.
// Icons get the item's matrix (a, b, c, d) after its colour: reading it back from the context would
// allocate a matrix per frame.
const OPAQUE_PICTURES = new Set();
function backdrop(name, paint) {
    const bitmaps = new Map();  // width * 65536 + height -> bitmap (a theme's card and its screen)
    const painted = new Set();  // the sizes painted straight onto the canvas once, with no bitmap
    ICONS[name] = (ctx, w, h, color, a, b, c, d) => {
        const W = Math.max(1, Math.round(w * Math.hypot(a, b))), H = Math.max(1, Math.round(h * Math.hypot(c, d)));
        const size = W * 65536 + H;
        let bmp = bitmaps.get(size);
        let seed = 7;
        const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
        // A screen's first frame paints its backdrop straight onto the canvas when it covers it pixel
        // for pixel (the same pixels as the bitmap's copy): a bitmap as large as the screen costs about
        // as much to make as to paint, and it is made when the backdrop is drawn again.
        const m = !bmp && !painted.has(size) && ctx.globalAlpha === 1 && ctx.getTransform();
        if (m && !m.b && !m.c && W === ctx.canvas.width && H === ctx.canvas.height &&
            Math.abs(m.a * w - W) + Math.abs(m.d * h - H) + Math.abs(m.e - W / 2) + Math.abs(m.f - H / 2) < 1e-3) {
            painted.add(size);
            ctx.save();
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            paint(ctx, W, H, rnd);
            ctx.restore();
            return;
        }
        if (!bmp) {
            bmp = document.createElement("canvas");
            bmp.width = W;
            bmp.height = H;
            paint(bmp.getContext("2d"), W, H, rnd);
            if (bitmaps.size > 4) bitmaps.clear();
            bitmaps.set(size, bmp);
        }
        ctx.drawImage(bmp, -w / 2, -h / 2, w, h);
    };
    OPAQUE_PICTURES.add(name);
}

// A vertical gradient differs along a row only by its dither, which repeats every 8 pixels: painted
// into a strip that wide and repeated across, it gives the same pixels as a fill of the whole bitmap
// in less time (a backdrop is as large as the screen in device pixels, and the first frame paints it).
function verticalGradient(g, W, H, stops) {
    const strip = document.createElement("canvas");
    strip.width = 8;
    strip.height = H;
    const s = strip.getContext("2d");
    const grad = s.createLinearGradient(0, 0, 0, H);
    stops.forEach(([at, color]) => grad.addColorStop(at, color));
    s.fillStyle = grad;
    s.fillRect(0, 0, 8, H);
    g.fillStyle = g.createPattern(strip, "repeat");
    g.fillRect(0, 0, W, H);
}

// A soft round glow: full colour at the centre, fading out at radius r.
function glow(g, x, y, r, rgb, alpha) {
    const grad = g.createRadialGradient(x, y, 0, x, y, r);
    grad.addColorStop(0, `rgba(${rgb},${alpha})`);
    grad.addColorStop(1, `rgba(${rgb},0)`);
    g.fillStyle = grad;
    g.fillRect(x - r, y - r, 2 * r, 2 * r);
}

function stars(g, W, H, rnd, count, alpha) {
    const s = Math.min(W, H);
    for (let i = 0; i < count; ++i) {
        g.fillStyle = `rgba(255,255,255,${alpha * (0.3 + 0.7 * rnd())})`;
        g.beginPath();
        g.arc(rnd() * W, rnd() * H, s * (0.0015 + 0.003 * rnd()), 0, Math.PI * 2);
        g.fill();
    }
}

backdrop("bg-midnight", (g, W, H, rnd) => {
    const s = Math.max(W, H);
    verticalGradient(g, W, H, [[0, "#223052"], [0.55, "#1B2233"], [1, "#121725"]]);
    glow(g, W * 0.15, H * 0.12, s * 0.45, "61,123,224", 0.22);
    glow(g, W * 0.9, H * 0.85, s * 0.4, "124,77,200", 0.18);
    stars(g, W, H, rnd, 70, 0.35);
});

backdrop("bg-lagoon", (g, W, H, rnd) => {
    const s = Math.max(W, H);
    // Kept dark enough at the top for the interface's texts (ThemeValues' backdropLight, #1B5F72).
    verticalGradient(g, W, H, [[0, "#0B4F62"], [0.5, "#0C4660"], [1, "#082C42"]]);
    glow(g, W * 0.75, H * 0.05, s * 0.5, "143,211,228", 0.12);
    // Slow waves, lighter towards the top.
    for (let k = 0; k < 7; ++k) {
        const y0 = H * (0.35 + k * 0.1), amp = H * 0.012, len = W * (0.6 + 0.1 * k);
        g.beginPath();
        g.moveTo(0, H);
        for (let x = 0; x <= W; x += W / 48) g.lineTo(x, y0 + Math.sin((x / len) * Math.PI * 2 + k) * amp);
        g.lineTo(W, H);
        g.closePath();
        g.fillStyle = `rgba(4,28,44,${0.12 + k * 0.01})`;
        g.fill();
    }
    for (let i = 0; i < 26; ++i) {
        g.strokeStyle = `rgba(190,240,255,${0.05 + 0.07 * rnd()})`;
        g.lineWidth = Math.max(1, s * 0.002);
        g.beginPath();
        g.arc(rnd() * W, rnd() * H, s * (0.006 + 0.014 * rnd()), 0, Math.PI * 2);
        g.stroke();
    }
});

backdrop("bg-sunset", (g, W, H) => {
    const s = Math.max(W, H);
    verticalGradient(g, W, H, [[0, "#2C1A4A"], [0.45, "#6A2D60"], [0.78, "#B24E5C"], [1, "#C9674E"]]);
    glow(g, W * 0.5, H * 0.74, s * 0.42, "255,190,120", 0.35);
    g.fillStyle = "rgba(255,214,150,0.28)";
    g.beginPath();
    g.arc(W * 0.5, H * 0.74, Math.min(W, H) * 0.16, 0, Math.PI * 2);
    g.fill();
    // Two rows of hills in front of the sun.
    const hills = [[0.8, "rgba(74,30,70,0.75)", 0.05], [0.88, "rgba(44,20,50,0.9)", 0.04]];
    for (const [base, color, amp] of hills) {
        g.beginPath();
        g.moveTo(0, H);
        for (let x = 0; x <= W; x += W / 40)
            g.lineTo(x, H * base - Math.sin((x / W) * Math.PI * 2.2 + base * 9) * H * amp);
        g.lineTo(W, H);
        g.closePath();
        g.fillStyle = color;
        g.fill();
    }
});

backdrop("bg-forest", (g, W, H, rnd) => {
    const s = Math.max(W, H);
    verticalGradient(g, W, H, [[0, "#23472F"], [0.55, "#173323"], [1, "#0C1D14"]]);
    glow(g, W * 0.3, H * 0.1, s * 0.45, "168,212,174", 0.16);
    // Rows of pines, darker and larger towards the front.
    const rows = [[0.78, 0.09, "rgba(20,52,34,0.8)"], [0.86, 0.12, "rgba(12,36,22,0.9)"], [0.95, 0.15, "rgba(6,22,13,0.95)"]];
    for (const [base, size, color] of rows) {
        g.fillStyle = color;
        const tree = Math.min(W, H) * size;
        for (let x = -tree * rnd(); x < W + tree; x += tree * (0.55 + 0.3 * rnd())) {
            const t = tree * (0.7 + 0.5 * rnd());
            g.beginPath();
            g.moveTo(x, H * base - t * 1.5);
            g.lineTo(x + t * 0.45, H * base);
            g.lineTo(x - t * 0.45, H * base);
            g.closePath();
            g.fill();
        }
        g.fillRect(0, H * base, W, H * (1 - base));
    }
    for (let i = 0; i < 30; ++i) glow(g, rnd() * W, H * (0.2 + 0.6 * rnd()), s * 0.01, "240,236,140", 0.5 * rnd());
});

backdrop("bg-candy", (g, W, H, rnd) => {
    const s = Math.max(W, H);
    // Kept dark enough at the top for the interface's texts (ThemeValues' backdropLight, #7D4577).
    verticalGradient(g, W, H, [[0, "#5E2A62"], [0.5, "#5A2862"], [1, "#361A4C"]]);
    glow(g, W * 0.85, H * 0.15, s * 0.4, "255,150,200", 0.14);
    glow(g, W * 0.1, H * 0.8, s * 0.4, "150,120,255", 0.2);
    // A polka-dot pattern on a slant.
    const step = Math.min(W, H) * 0.09;
    g.fillStyle = "rgba(255,255,255,0.06)";
    for (let row = 0, y = step / 2; y < H + step; y += step * 0.87, ++row)
        for (let x = (row % 2) * step / 2; x < W + step; x += step) {
            g.beginPath();
            g.arc(x, y, step * 0.16, 0, Math.PI * 2);
            g.fill();
        }
    for (let i = 0; i < 8; ++i) glow(g, rnd() * W, rnd() * H, s * (0.05 + 0.06 * rnd()), "255,200,230", 0.12);
});

backdrop("bg-aurora", (g, W, H, rnd) => {
    verticalGradient(g, W, H, [[0, "#0A1626"], [0.6, "#0F2236"], [1, "#0B1A22"]]);
    stars(g, W, H * 0.7, rnd, 90, 0.5);
    // Curtains of light: wide soft strokes along slow curves, green fading into violet.
    const bands = [[0.2, "rgba(60,230,170,", 0.16], [0.3, "rgba(120,110,240,", 0.12], [0.4, "rgba(40,200,190,", 0.1]];
    g.lineCap = "round";
    for (const [y, rgb, a] of bands) {
        for (let k = 5; k >= 1; --k) {
            g.strokeStyle = rgb + (a / k).toFixed(3) + ")";
            g.lineWidth = Math.min(W, H) * 0.05 * k;
            g.beginPath();
            g.moveTo(-W * 0.1, H * (y + 0.08));
            g.bezierCurveTo(W * 0.3, H * (y - 0.1), W * 0.6, H * (y + 0.14), W * 1.1, H * (y - 0.02));
            g.stroke();
        }
    }
    g.fillStyle = "rgba(5,14,22,0.85)";
    g.beginPath();
    g.moveTo(0, H);
    for (let x = 0; x <= W; x += W / 30) g.lineTo(x, H * 0.93 - Math.abs(Math.sin(x / W * 9)) * H * 0.03);
    g.lineTo(W, H);
    g.closePath();
    g.fill();
});
