// The start of the engine's script (scripts/build-web.sh puts it in front of Emscripten's code): the
// wasm is fetched and compiled from the moment the first of the page's scripts runs, while the page's
// own script is still to run, rather than from that script. It is compiled from the whole bytes, not
// streamed: a streaming compile decodes the module on the main thread as its chunks are handed over,
// in the main thread's busiest time before the first frame (measured: 2.5 ms, 14 at 4x CPU
// throttle), where a compile of the bytes decodes it off the main thread. Over a slow network the
// decode then follows the download rather than overlapping it, off the main thread still; and the
// server's type for the file does not matter. Its bytes are in already most of the time (the page
// preloads them). The page's script takes the compiled module from qbWasmModule.
var qbWasmModule = ((name) =>
    fetch(name, { credentials: "same-origin" }).then((r) => {
        if (!r.ok) throw new Error("the engine's wasm: HTTP " + r.status);
        return r.arrayBuffer();
    }).then((b) => WebAssembly.compile(b)))(document.currentScript.dataset.wasm);
