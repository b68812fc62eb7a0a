// Boot: loads the engine, wires the canvas, input, audio and services to it, and runs the frame loop.
// The loop runs only while the page is visible; the engine draws only frames that look different.
// Uses the maker of each service from the parts above it: CanvasRenderer, attachInput, WebAudioOut,
// httpGet, httpSend, shareSheet, houseAds, reviewDialog, consentDialog, pushService, accessLayer.
const bootScript = document.currentScript;
const MAX_DPR = 3;

// The engine's wasm, compiled while the page sets itself up: the engine's script started it
// (wasm-fetch.js, qbWasmModule).
const wasmName = bootScript.dataset.wasm;

function boot() {
    const canvas = document.getElementById("game");
    const renderer = new CanvasRenderer(canvas);
    const audio = new WebAudioOut();
    let module = null, rafId = 0, firstDrawn = false, markReady;
    // What the first frame does not need comes up right after it (afterFirstFrame): the layer for
    // assistive technology (its style and elements), the input, the watchers of size and fonts and the
    // offline copy. Until then the engine's descriptions for the layer wait here, in order, and so do
    // the posts it makes meanwhile (the push registration, a queued score), which nothing on screen
    // waits for. Its questions (the consent question, whose form may be the first thing a new player
    // reads, the ad configuration, the app's data) go out at once, to overlap their round trip with
    // the frame.
    let access = null;
    const heldAccess = [];
    let holding = true;
    const heldCalls = [];
    const afterFirst = (call) => (...a) => (holding ? heldCalls.push(() => call(...a)) : call(...a));
    const ready = new Promise((resolve) => (markReady = resolve));

    const measure = () => {
        const r = canvas.getBoundingClientRect();
        return [r.width, r.height, Math.min(MAX_DPR, window.devicePixelRatio || 1)];
    };
    let inFrame = false;
    const frame = (now) => {
        rafId = 0;
        if (document.hidden) return;
        inFrame = true;
        const drew = module._qb_frame(now);
        inFrame = false;
        if (drew && !firstDrawn) {
            firstDrawn = true;
            performance.mark("quibrant-first-frame");
            setTimeout(afterFirstFrame, 0);
        }
        rafId = requestAnimationFrame(frame);
    };
    const startLoop = () => {
        if (!rafId && !document.hidden) rafId = requestAnimationFrame(frame);
    };

    const web = {
        render: (items, count, points, strings, length, w, h, dpr, clip) =>
            renderer.render(module, items, count, points, strings, length, w, h, dpr, clip),
        labelsWaiting: () => renderer.labelsWaiting(),
        audio: (kind, slot, clip, pitch, volume, loop) => audio.event(kind, slot, clip, pitch, volume, loop),
        fetch: (id, url, timeoutMs, maxBytes) => httpGet(module, id, url, timeoutMs, maxBytes),
        send: afterFirst((id, method, url, headers, body, timeoutMs, maxBytes) =>
            httpSend(module, id, method, url, headers, body, timeoutMs, maxBytes)),
        ads: houseAds(() => module),
        review: reviewDialog(() => module),
        consent: consentDialog(() => module),
        push: ((push) => ({ register: afterFirst((appId) => push.register(appId)) }))(pushService(() => module)),
        share: shareSheet(() => module),
        access: (screen, said) => (access ? access.update(screen, said) : heldAccess.push([screen, said])),
        // A frame's writes to the store (a move's save) wait for a moment the page is idle, asked for by
        // `ask`; those made outside frames (an answer to the page's own dialog, the server's) go out at once.
        saveLater: (ask) => {
            if (inFrame && ask) whenIdle(() => module._qb_store_flush(), 200);
            return inFrame;
        },
    };

    const afterFirstFrame = () => {
        const m = module;
        holding = false;
        for (const call of heldCalls.splice(0)) call();
        access = accessLayer(canvas, () => module, () => audio.unlock());
        for (const [screen, said] of heldAccess.splice(0)) access.update(screen, said);
        attachInput(canvas, m, () => audio.unlock());
        const resized = () => m._qb_resize(...measure());
        new ResizeObserver(resized).observe(canvas);
        window.addEventListener("resize", resized);
        // A window moved to a screen of another pixel ratio changes no size: watch the ratio itself.
        const watchRatio = () => {
            const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
            query.addEventListener("change", () => {
                resized();
                watchRatio();
            }, { once: true });
        };
        watchRatio();
        if (document.fonts) {
            document.fonts.ready.then(() => {
                renderer.labels.clear();
                m._qb_invalidate();
            });
        }
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
        // The offline copy is made once the page has loaded.
        if ("serviceWorker" in navigator) {
            const register = () => navigator.serviceWorker.register("sw.js").catch((e) => console.error("service worker: " + e));
            if (document.readyState === "complete") register();
            else window.addEventListener("load", register, { once: true });
        }
        markReady();
    };

    createQuibrant({
        qbWeb: web,
        locateFile: (path) => (path.endsWith(".wasm") ? wasmName : path),
        // The engine's instance from the module compiled above.
        instantiateWasm: (imports, done) => {
            qbWasmModule.then((compiled) => WebAssembly.instantiate(compiled, imports)).then((instance) => done(instance),
                (e) => console.error("the engine did not start: " + e));
            return {};
        },
    }).then((m) => {
        module = m;
        m._qb_start(...measure());
        // Less motion, when the system asks for it: the decorations stand still, flights are short.
        const lessMotion = matchMedia("(prefers-reduced-motion: reduce)");
        m._qb_reduced_motion(lessMotion.matches ? 1 : 0);
        lessMotion.addEventListener("change", () => m._qb_reduced_motion(lessMotion.matches ? 1 : 0));
        // What waits to be stored is written before the page may be closed or frozen.
        const save = () => m._qb_store_flush();
        window.addEventListener("pagehide", save);
        document.addEventListener("freeze", save);
        // A page opened hidden draws its first frame when it is shown.
        document.addEventListener("visibilitychange", () => {
            if (document.hidden) save();
            m._qb_visibility(document.hidden ? 1 : 0);
            if (document.hidden) {
                if (rafId) cancelAnimationFrame(rafId);
                rafId = 0;
                audio.suspend();
            } else {
                audio.resume();
                startLoop();
            }
        });
        window.quibrant = {
            // For tests: the automation snapshot with each block's rectangle in CSS pixels of the page, and
            // the rectangle of a named object. Both only read (the snapshot writes the saves that wait
            // first, so that the browser's storage holds what it shows).
            state: () => {
                save();
                const s = JSON.parse(m.UTF8ToString(m._qb_state()));
                const r = canvas.getBoundingClientRect();
                for (const cell of s.board || []) {
                    if (cell.rect) {
                        cell.rect.x += r.left;
                        cell.rect.y += r.top;
                    }
                }
                return s;
            },
            objectRect: (name) => {
                const bytes = new TextEncoder().encode(name + "\0");
                const ptr = m._malloc(bytes.length);
                m.HEAPU8.set(bytes, ptr);
                const rect = JSON.parse(m.UTF8ToString(m._qb_object_rect(ptr)));
                m._free(ptr);
                if (rect) {
                    const r = canvas.getBoundingClientRect();
                    rect.x += r.left;
                    rect.y += r.top;
                }
                return rect;
            },
            // Settles once the first frame is drawn and the page's input and layer are up (just after it).
            ready,
            // For tests: what the page's audio does (context state, looping voices sounding or muted).
            audio: () => audio.report(),
            // For tests: what the live region said since the previous call, one text per frame.
            spoken: () => (access ? access.spoken() : []),
        };
        // The first frame is drawn at once rather than in the next animation frame: the engine has just
        // built it, and waiting would leave the canvas blank for up to one more frame. The loop goes
        // on from there.
        performance.mark("quibrant-first-frame-start");
        frame(performance.now());
    });
    // The labels' fonts are found and loaded by the first text measure, 3-4 ms (10-20 at 4x CPU
    // throttle) of the first frame: while the main thread waits for the wasm's compile, they are
    // measured then (the renderer keeps the result), each weight in a task of its own, left out once
    // the engine has started, so that the start waits for one at most. These are plain tasks: the
    // browser offers no idle moment before the first frame is painted (requestIdleCallback ran after
    // it). Measured and left out: giving the canvas its size and a first fill then as well made the
    // first frame later, not sooner.
    const early = [true, false];
    const next = () => {
        if (module || !early.length) return;
        renderer.capHeight(early.shift(), 1);
        setTimeout(next, 0);
    };
    setTimeout(next, 0);
}

if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", boot);
else boot();
