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
        const shade = (k) => mulColor([k * 255, k * 255, k * 255], color);
        ctx.beginPath();
        ctx.arc(0, 0, r, 0, Math.PI * 2);
        ctx.fillStyle = shade(0.78);
        ctx.fill();
        ctx.beginPath();
        ctx.arc(0, -r * 0.07, r * 0.88, 0, Math.PI * 2);
        ctx.fillStyle = shade(1);
        ctx.fill();
        ctx.beginPath();
        ctx.arc(0, -r * 0.07, r * 0.58, 0, Math.PI * 2);
        ctx.lineWidth = r * 0.14;
        ctx.strokeStyle = shade(0.86);
        ctx.stroke();
        ctx.beginPath();
        ctx.ellipse(-r * 0.34, -r * 0.42, r * 0.16, r * 0.09, -0.7, 0, Math.PI * 2);
        ctx.fillStyle = `rgba(255,255,255,${0.55 * color[3]})`;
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

function mulColor(rgb, color) {
    // `color` holds 0..255 channels and a 0..1 alpha.
    return `rgba(${Math.round((rgb[0] * color[0]) / 255)},${Math.round((rgb[1] * color[1]) / 255)},` +
        `${Math.round((rgb[2] * color[2]) / 255)},${color[3]})`;
}

// The tutorial's pointing hand, in the item's colour with a dark outline so it reads on any block; the
// tip of the index finger is the rectangle's top centre.
ICONS.hand = (ctx, w, h, color) => {
    const rr = (x0, y0, x1, y1, r) => roundedRectPath(ctx, x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h, r * w);
    const shapes = () => {
        rr(-0.13, -0.5, 0.13, 0.2, 0.13);   // index finger
        rr(0.06, -0.1, 0.3, 0.24, 0.12);    // folded middle finger
        rr(0.22, -0.02, 0.44, 0.28, 0.11);  // ring finger
        rr(0.34, 0.06, 0.5, 0.32, 0.08);    // little finger
        rr(-0.2, 0.04, 0.46, 0.5, 0.18);    // palm
        // The thumb, leaning out to the left.
        ctx.save();
        ctx.translate(-0.2 * w, 0.16 * h);
        ctx.rotate(-0.75);
        roundedRectPath(ctx, -0.11 * w, -0.2 * h, 0.22 * w, 0.34 * h, 0.11 * w);
        ctx.restore();
    };
    ctx.lineJoin = "round";
    ctx.lineWidth = Math.min(w, h) * 0.09;
    ctx.strokeStyle = `rgba(27,34,51,${0.9 * color[3]})`;
    ctx.beginPath();
    shapes();
    ctx.stroke();
    ctx.beginPath();
    shapes();
    ctx.fill();
    // The nail hints at which way the finger points.
    ctx.beginPath();
    roundedRectPath(ctx, -0.07 * w, -0.45 * h, 0.14 * w, 0.12 * h, 0.05 * w);
    ctx.fillStyle = `rgba(27,34,51,${0.18 * color[3]})`;
    ctx.fill();
};
