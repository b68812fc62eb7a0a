// Minifies the page's script (one function scope, joined by scripts/build-web.sh): Emscripten's copy
// of terser renames the locals and top-level names inside that scope and prints without layout.
// Property names, strings and the globals the page shares stay as written.
// Usage: node scripts/minify-app.js IN.js > OUT.js   (NODE_PATH must reach Debian's node modules)
"use strict";
const fs = require("fs");
const path = require("path");
const acorn = require("acorn");

const emscripten = process.env.QB_EMSCRIPTEN_ROOT;
const terser = require(path.join(emscripten, "third_party", "terser"));

const source = fs.readFileSync(process.argv[2], "utf8");
const ast = terser.AST_Node.from_mozilla_ast(acorn.parse(source, { ecmaVersion: "latest" }));
ast.figure_out_scope();
ast.compute_char_frequency({});
ast.mangle_names({});
process.stdout.write(ast.print_to_string({ beautify: false }) + "\n");
