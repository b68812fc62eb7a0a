// Minifies the page's script (one function scope, joined by scripts/build-web.sh) with Debian's
// terser: its compressor folds constants, drops what nothing reaches and joins statements, then the
// locals and the names at the top of that scope get short names, printed without layout (together
// some 40% smaller on the wire). Only the compressor's safe transforms run; property names, strings
// and the globals the page shares stay as written.
// Usage: node scripts/minify-app.js IN.js > OUT.js   (NODE_PATH must reach Debian's node modules)
"use strict";
const fs = require("fs");
const { minify } = require("terser");

const source = fs.readFileSync(process.argv[2], "utf8");
minify(source, { ecma: 2020, compress: { ecma: 2020 }, mangle: true, format: { ecma: 2020 } }).then(
    (result) => process.stdout.write(result.code + "\n"),
    (error) => {
        console.error("minify-app: " + error.message);
        process.exit(1);
    });
