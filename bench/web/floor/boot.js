// The floor page's script: creates the module the way the game's page does (its factory, the wasm's
// hashed name from the script tag) and draws one frame, marked as the game marks its first one.
(() => {
    const wasmName = document.currentScript.dataset.wasm;
    createFloor({ locateFile: (path) => (path.endsWith(".wasm") ? wasmName : path) }).then((m) => {
        requestAnimationFrame(() => {
            const r = document.getElementById("floor").getBoundingClientRect();
            m._floor_frame(r.width, r.height, Math.min(3, window.devicePixelRatio || 1));
            performance.mark("quibrant-first-frame");
        });
    });
})();
