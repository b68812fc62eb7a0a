// Where the bytes of a wasm go: its sections, and its largest functions by code size (names from the
// "name" section, demangled with llvm-cxxfilt when it is there), optionally grouped by a pattern.
//   node bench/web/wasm-size.mjs FILE.wasm [TOP] [--group]
// --group sums functions by their C++ scope (namespace::Class, or the library's prefix), so one class's
// or one library's share shows as one line.
import { readFileSync } from "node:fs";
import { execFileSync } from "node:child_process";

const [file, topArg, ...rest] = process.argv.slice(2);
if (!file) {
    console.error("usage: node bench/web/wasm-size.mjs FILE.wasm [TOP] [--group]");
    process.exit(2);
}
const top = Number(topArg || 40);
const bytes = readFileSync(file);
let at = 8;  // magic and version
const leb = () => {
    let v = 0, shift = 0, b;
    do {
        b = bytes[at++];
        v += (b & 0x7f) * 2 ** shift;
        shift += 7;
    } while (b & 0x80);
    return v;
};
const str = () => {
    const n = leb();
    const s = bytes.toString("utf8", at, at + n);
    at += n;
    return s;
};

const SECTION_NAMES = ["custom", "type", "import", "function", "table", "memory", "global", "export",
    "start", "element", "code", "data", "datacount"];
const sections = [];
let imported = 0;
const bodies = [];  // code size of each defined function, in order
const names = new Map();  // function index -> name
while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    const end = at + size;
    let label = SECTION_NAMES[id] || `#${id}`;
    if (id === 0) {
        const start = at;
        label = `custom "${str()}"`;
        if (label === 'custom "name"') {
            while (at < end) {
                const sub = bytes[at++], subSize = leb(), subEnd = at + subSize;
                if (sub === 1) for (let n = leb(); n > 0; --n) names.set(leb(), str());
                at = subEnd;
            }
        }
        at = start;
    } else if (id === 2) {
        for (let n = leb(); n > 0; --n) {
            str();
            str();
            const kind = bytes[at++];
            if (kind === 0) (leb(), imported++);
            else if (kind === 1) (at++, leb() & 1 ? (leb(), leb()) : leb());
            else if (kind === 2) (leb() & 1 ? (leb(), leb()) : leb());
            else if (kind === 3) at += 2;
        }
    } else if (id === 10) {
        for (let n = leb(); n > 0; --n) {
            const s = leb();
            bodies.push(s);
            at += s;
        }
    }
    sections.push({ label, size });
    at = end;
}

// Demangle all names in one call when the tool is there; raw names otherwise.
let functions = bodies.map((size, i) => ({ size, name: names.get(imported + i) || `(function ${imported + i})` }));
try {
    const out = execFileSync("llvm-cxxfilt", { input: functions.map((f) => f.name).join("\n"), maxBuffer: 1 << 28 });
    const demangled = out.toString().split("\n");
    functions.forEach((f, i) => (f.name = demangled[i] || f.name));
} catch {
    // names stay mangled
}

const total = bytes.length;
const codeTotal = bodies.reduce((a, n) => a + n, 0) || 1;
const pct = (n, of = total) => ((100 * n) / of).toFixed(1).padStart(5) + "%";
console.log(`${file}: ${total} bytes, ${bodies.length} functions (${imported} imported)`);
for (const s of sections) console.log(`  ${String(s.size).padStart(8)} ${pct(s.size)}  ${s.label}`);
if (names.size === 0) console.log("  (no names: build it with bench/web/wasm-size.sh)");

// The scope of a demangled name: everything before the last "::" outside template arguments and
// parameter lists, or the whole name for free C functions.
function scopeOf(name) {
    name = name.replace(/^(?:[\w:]+(?:<[^()]*?>)?[*&\s]+)(?=[\w:]+(?:<|\())/, "");  // a return type
    let depth = 0, cut = -1;
    for (let i = 0; i < name.length; ++i) {
        const c = name[i];
        if (c === "<" || c === "(") depth++;
        else if (c === ">" || c === ")") depth--;
        else if (depth === 0 && c === ":" && name[i + 1] === ":") cut = i;
        if (depth === 0 && c === "(") break;
    }
    let scope = cut >= 0 ? name.slice(0, cut) : "(free functions)";
    scope = scope.replace(/<.*/, "<...>");  // one line per template, not per instantiation
    if (/^std::__2::/.test(scope)) scope = scope.split("::").slice(0, 3).join("::");
    return scope;
}

if (rest.includes("--group")) {
    const groups = new Map();
    for (const f of functions) {
        const g = scopeOf(f.name);
        const e = groups.get(g) || { size: 0, count: 0 };
        e.size += f.size;
        e.count++;
        groups.set(g, e);
    }
    console.log(`largest scopes (code bytes, share of the code, functions):`);
    [...groups].sort((a, b) => b[1].size - a[1].size).slice(0, top)
        .forEach(([g, e]) => console.log(`  ${String(e.size).padStart(8)} ${pct(e.size, codeTotal)} ${String(e.count).padStart(5)}  ${g}`));
} else {
    console.log(`largest functions (code bytes, share of the code):`);
    functions.sort((a, b) => b.size - a.size).slice(0, top)
        .forEach((f) => console.log(`  ${String(f.size).padStart(8)} ${pct(f.size, codeTotal)}  ${f.name.length > 150 ? f.name.slice(0, 147) + "..." : f.name}`));
}
