// The page's script is its parts (src/ports/web/js, in the order js/ORDER gives) joined in one scope.
// A part may use what an earlier part defines, never what a later one does, so each part can be read
// knowing only the parts above it. Exits non-zero naming each use of a later part's name.
// Usage: node scripts/check-page-parts.mjs [js folder]
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const dir = process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), "../src/ports/web/js");
const parts = readFileSync(join(dir, "ORDER"), "utf8").split("\n")
    .map((l) => l.replace(/#.*/, "").trim()).filter(Boolean);
const texts = parts.map((p) => readFileSync(join(dir, p), "utf8"));
// Names declared at the top level of a part: at the start of a line, outside any block.
const declaration = /^(?:async\s+)?(?:function\*?\s+([A-Za-z_$][\w$]*)|(?:const|let|var|class)\s+([A-Za-z_$][\w$]*))/gm;
const definedIn = new Map();
texts.forEach((text, i) => {
    for (const m of text.matchAll(declaration)) {
        const name = m[1] ?? m[2];
        if (!definedIn.has(name)) definedIn.set(name, i);
    }
});
const code = (text) => text.replace(/\/\*[\s\S]*?\*\//g, "").replace(/\/\/.*$/gm, "")
    .replace(/(["'`])(?:\\.|(?!\1)[^\\])*\1/g, '""');
let faults = 0;
texts.forEach((text, i) => {
    const body = code(text);
    for (const [name, j] of definedIn) {
        if (j <= i) continue;
        const use = new RegExp(`(?<![\\w$.])${name.replace(/\$/g, "\\$")}(?![\\w$])`);
        if (use.test(body)) {
            console.error(`check-page-parts: ${parts[i]} uses ${name}, defined later in ${parts[j]}`);
            ++faults;
        }
    }
});
if (definedIn.size < 10) {
    console.error(`check-page-parts: found only ${definedIn.size} top-level names: has the layout changed?`);
    ++faults;
}
if (faults === 0) console.log(`check-page-parts: ${parts.length} parts, each uses only earlier parts`);
process.exit(faults ? 1 : 0);
