// Minifies one of the web app's scripts with Debian's terser: the page's script (its parts joined in
// one function scope by scripts/build-web.sh), the overlays' script and the engine's script from
// Emscripten. The compressor folds constants, drops what nothing reaches and joins statements; then
// the names inside the script's functions get short names, printed without layout. Only the
// compressor's safe transforms run; property names, strings and the script's top-level names (the
// globals the page shares, such as createQuibrant) stay as written.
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
