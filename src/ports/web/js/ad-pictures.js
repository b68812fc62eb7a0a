// The house ads' pictures, drawn from shapes: the creatives name a picture, the page draws it.
// Uses backdrop (icons.js).
function drawAdPicture(canvas, name, size) {
    canvas.width = size;
    canvas.height = size;
    const g = canvas.getContext("2d");
    const s = size;
    const round = (x, y, w, h, r) => {
        g.beginPath();
        g.roundRect ? g.roundRect(x, y, w, h, r) : g.rect(x, y, w, h);
    };
    const star = (cx, cy, outer, inner) => {
        g.beginPath();
        for (let i = 0; i < 10; i++) {
            const r = i % 2 ? inner : outer, a = -Math.PI / 2 + (i * Math.PI) / 5;
            g.lineTo(cx + r * Math.cos(a), cy + r * Math.sin(a));
        }
        g.closePath();
    };
    const backdrop = (top, bottom) => {
        const grad = g.createLinearGradient(0, 0, 0, s);
        grad.addColorStop(0, top);
        grad.addColorStop(1, bottom);
        g.fillStyle = grad;
        round(0, 0, s, s, s * 0.12);
        g.fill();
    };
    const tile = (x, y, w, colour, text) => {
        g.fillStyle = colour;
        round(x, y, w, w, w * 0.18);
        g.fill();
        g.fillStyle = "#fff";
        g.font = `800 ${w * 0.42}px system-ui, sans-serif`;
        g.textAlign = "center";
        g.textBaseline = "middle";
        g.fillText(text, x + w / 2, y + w / 2 + w * 0.03);
    };

    if (name.startsWith("theme")) {
        backdrop("#ff9a5a", "#6a3fb5");
        g.fillStyle = "#ffe08a";
        g.beginPath();
        g.arc(s * 0.5, s * 0.56, s * 0.2, 0, Math.PI * 2);
        g.fill();
        g.fillStyle = "#2b1f4d";
        g.beginPath();
        g.moveTo(0, s * 0.72);
        g.quadraticCurveTo(s * 0.3, s * 0.58, s * 0.55, s * 0.72);
        g.quadraticCurveTo(s * 0.8, s * 0.62, s, s * 0.7);
        g.lineTo(s, s);
        g.lineTo(0, s);
        g.fill();
    } else if (name === "badge") {
        backdrop("#2a3450", "#1b2233");
        g.fillStyle = "#3d7be0";
        g.beginPath();
        g.moveTo(s * 0.36, s * 0.1);
        g.lineTo(s * 0.5, s * 0.4);
        g.lineTo(s * 0.64, s * 0.1);
        g.lineTo(s * 0.56, s * 0.1);
        g.lineTo(s * 0.5, s * 0.25);
        g.lineTo(s * 0.44, s * 0.1);
        g.fill();
        g.fillStyle = "#ffc83d";
        g.beginPath();
        g.arc(s * 0.5, s * 0.6, s * 0.27, 0, Math.PI * 2);
        g.fill();
        g.fillStyle = "#ffe9a8";
        star(s * 0.5, s * 0.6, s * 0.16, s * 0.07);
        g.fill();
    } else if (name === "undo") {
        backdrop("#3d7be0", "#24448a");
        g.strokeStyle = "#fff";
        g.lineWidth = s * 0.09;
        g.lineCap = "round";
        g.beginPath();
        g.arc(s * 0.52, s * 0.55, s * 0.24, Math.PI * 1.05, Math.PI * 2.6);
        g.stroke();
        g.fillStyle = "#fff";
        g.beginPath();
        g.moveTo(s * 0.14, s * 0.5);
        g.lineTo(s * 0.4, s * 0.42);
        g.lineTo(s * 0.22, s * 0.26);
        g.fill();
    } else if (name === "coins") {
        backdrop("#2a3450", "#1b2233");
        for (let i = 0; i < 4; i++) {
            g.fillStyle = i % 2 ? "#e0a520" : "#ffc83d";
            g.beginPath();
            g.ellipse(s * 0.5, s * (0.7 - i * 0.12), s * 0.26, s * 0.1, 0, 0, Math.PI * 2);
            g.fill();
        }
    } else {
        backdrop("#2a3450", "#1b2233");
        const w = s * 0.36, gap = s * 0.08, o = (s - 2 * w - gap) / 2;
        tile(o, o, w, "#e0566b", "2");
        tile(o + w + gap, o, w, "#f08a3c", "4");
        tile(o, o + w + gap, w, "#3dbf7a", "8");
        tile(o + w + gap, o + w + gap, w, "#3d7be0", "16");
    }
}
