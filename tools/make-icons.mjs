// Draws the app's icons from vector shapes and writes them as PNG files:
//   node tools/make-icons.mjs OUT_DIR
// icon-192.png and icon-512.png (a rounded tile) and icon-maskable-512.png (full bleed, its picture
// inside the central safe circle that launchers keep).
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";

const BACKGROUND_TOP = [0x2a, 0x34, 0x50], BACKGROUND_BOTTOM = [0x1b, 0x22, 0x33];
const BLOCKS = [[0xe8, 0x77, 0x2e], [0xe0, 0x47, 0x5b], [0x16, 0x96, 0x7f], [0x3c, 0x5f, 0xd6]];
const LINE = [0xff, 0xff, 0xff];

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hw, hh) and radius r.
function roundedBox(x, y, cx, cy, hw, hh, r) {
    const qx = Math.abs(x - cx) - hw + r, qy = Math.abs(y - cy) - hh + r;
    return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - r;
}

function segment(x, y, ax, ay, bx, by, halfWidth) {
    const px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const t = Math.max(0, Math.min(1, (px * dx + py * dy) / (dx * dx + dy * dy)));
    return Math.hypot(px - dx * t, py - dy * t) - halfWidth;
}

// The picture in unit coordinates (0..1, y down): colour of the point, or null outside every shape.
// Layers are painted back to front with antialiasing from the distance (in units of one pixel).
function layers(maskable) {
    const k = maskable ? 0.72 : 1;  // the maskable picture shrinks into the safe zone
    const c = (v) => 0.5 + (v - 0.5) * k;
    const s = (v) => v * k;
    const out = [];
    out.push({
        dist: maskable ? () => -1 : (x, y) => roundedBox(x, y, 0.5, 0.5, 0.5, 0.5, 0.2),
        color: (x, y) => BACKGROUND_TOP.map((v, i) => v + (BACKGROUND_BOTTOM[i] - v) * y),
    });
    const cells = [[0.31, 0.31], [0.69, 0.31], [0.31, 0.69], [0.69, 0.69]];
    cells.forEach(([cx, cy], i) => {
        out.push({ dist: (x, y) => roundedBox(x, y, c(cx), c(cy), s(0.15), s(0.15), s(0.05)), color: () => BLOCKS[i] });
    });
    const path = [[0.31, 0.69], [0.69, 0.69], [0.69, 0.31]];
    for (let i = 0; i + 1 < path.length; ++i) {
        const [a, b] = [path[i], path[i + 1]];
        out.push({ dist: (x, y) => segment(x, y, c(a[0]), c(a[1]), c(b[0]), c(b[1]), s(0.035)), color: () => LINE });
    }
    for (const [cx, cy] of path) {
        out.push({ dist: (x, y) => Math.hypot(x - c(cx), y - c(cy)) - s(0.06), color: () => LINE });
    }
    return out;
}

function draw(size, maskable) {
    const rgba = Buffer.alloc(size * size * 4);
    const ls = layers(maskable);
    for (let py = 0; py < size; ++py) {
        for (let px = 0; px < size; ++px) {
            const x = (px + 0.5) / size, y = (py + 0.5) / size;
            let r = 0, g = 0, b = 0, a = 0;
            for (const l of ls) {
                const cover = Math.max(0, Math.min(1, 0.5 - l.dist(x, y) * size));
                if (cover <= 0) continue;
                const col = l.color(x, y);
                r = r * (1 - cover) + col[0] * cover;
                g = g * (1 - cover) + col[1] * cover;
                b = b * (1 - cover) + col[2] * cover;
                a = a * (1 - cover) + cover;
            }
            const o = (py * size + px) * 4;
            // Colours were blended as if over black: undo that for the stored straight alpha.
            rgba[o] = a > 0 ? Math.round(r / a) : 0;
            rgba[o + 1] = a > 0 ? Math.round(g / a) : 0;
            rgba[o + 2] = a > 0 ? Math.round(b / a) : 0;
            rgba[o + 3] = Math.round(a * 255);
        }
    }
    return png(size, size, rgba);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});
function crc32(buf) {
    let c = 0xffffffff;
    for (const byte of buf) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "ascii");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, crc]);
}
function png(w, h, rgba) {
    const ihdr = Buffer.alloc(13);
    ihdr.writeUInt32BE(w, 0);
    ihdr.writeUInt32BE(h, 4);
    ihdr.set([8, 6, 0, 0, 0], 8);  // 8-bit RGBA, no interlace
    const rows = Buffer.alloc((w * 4 + 1) * h);
    for (let y = 0; y < h; ++y) rgba.copy(rows, y * (w * 4 + 1) + 1, y * w * 4, (y + 1) * w * 4);
    const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    return Buffer.concat([signature, chunk("IHDR", ihdr), chunk("IDAT", deflateSync(rows, { level: 9 })),
        chunk("IEND", Buffer.alloc(0))]);
}

const out = process.argv[2];
if (!out) {
    console.error("usage: node tools/make-icons.mjs OUT_DIR");
    process.exit(2);
}
writeFileSync(join(out, "icon-192.png"), draw(192, false));
writeFileSync(join(out, "icon-512.png"), draw(512, false));
writeFileSync(join(out, "icon-maskable-512.png"), draw(512, true));
