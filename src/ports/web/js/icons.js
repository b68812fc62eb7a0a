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
    "icon-undo": (ctx, w, h) => arrowArc(ctx, Math.min(w, h), Math.PI * 0.15, Math.PI * 1.25, true),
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
    coin: (ctx, w, h, color) => {
        const r = Math.min(w, h) / 2;
        const tint = (hex) => mulColor(hex, color);
        ctx.beginPath();
        ctx.arc(0, 0, r, 0, Math.PI * 2);
        ctx.fillStyle = tint([0xd9, 0x8a, 0x10]);
        ctx.fill();
        ctx.beginPath();
        ctx.arc(0, -r * 0.06, r * 0.9, 0, Math.PI * 2);
        ctx.fillStyle = tint([0xff, 0xc8, 0x2e]);
        ctx.fill();
        ctx.beginPath();
        ctx.arc(0, -r * 0.06, r * 0.62, 0, Math.PI * 2);
        ctx.lineWidth = r * 0.12;
        ctx.strokeStyle = tint([0xe8, 0x9c, 0x12]);
        ctx.stroke();
        ctx.font = `bold ${r * 0.8}px ${FONT_FAMILY}`;
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        ctx.fillStyle = tint([0xe0, 0x90, 0x10]);
        ctx.fillText("$", 0, -r * 0.02);
    },
};

function roundedRectPath(ctx, x, y, w, h, r) {
    r = Math.max(0, Math.min(r, w / 2, h / 2));
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
}

// An open circular arrow: the arc runs from `from` over `sweep` radians (counter-clockwise when `ccw`),
// with the head at its end.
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
