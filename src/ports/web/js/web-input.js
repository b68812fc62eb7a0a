// Pointer and key listeners. Only the first finger down is the game's touch (later fingers are
// ignored until it lifts); the mouse is reported as the mouse. The browser's own gestures (scroll,
// pull-to-refresh, zoom, selection, long-press menu) are switched off over the game.
const POINTER_DOWN = 0, POINTER_MOVE = 1, POINTER_UP = 2, POINTER_CANCEL = 3;

function attachInput(canvas, module, onGesture) {
    let touchId = null;
    const send = (type, e, touch) => {
        const r = canvas.getBoundingClientRect();
        const overButton = module._qb_pointer(type, touch ? 1 : 0, touch ? 0 : e.button, e.clientX - r.left,
            e.clientY - r.top);
        // The engine knows what is under the mouse: a usable button gets the pointer cursor.
        if (!touch) canvas.style.cursor = overButton ? "pointer" : "";
    };
    canvas.addEventListener("pointerdown", (e) => {
        onGesture();
        e.preventDefault();
        if (e.pointerType === "mouse") {
            send(POINTER_DOWN, e, false);
        } else {
            if (touchId !== null) return;
            touchId = e.pointerId;
            send(POINTER_DOWN, e, true);
        }
        try {
            canvas.setPointerCapture(e.pointerId);
        } catch (err) {}
    });
    canvas.addEventListener("pointermove", (e) => {
        if (e.pointerType === "mouse") send(POINTER_MOVE, e, false);
        else if (e.pointerId === touchId) send(POINTER_MOVE, e, true);
    });
    const end = (type) => (e) => {
        if (e.pointerType === "mouse") {
            send(type === POINTER_CANCEL ? POINTER_UP : type, e, false);
        } else if (e.pointerId === touchId) {
            touchId = null;
            send(type, e, true);
        }
    };
    canvas.addEventListener("wheel", (e) => {
        const r = canvas.getBoundingClientRect();
        module._qb_wheel(e.clientX - r.left, e.clientY - r.top, e.deltaY * (e.deltaMode ? 40 : 1));  // lines, pages
    }, { passive: true });
    canvas.addEventListener("pointerup", end(POINTER_UP));
    canvas.addEventListener("pointercancel", end(POINTER_CANCEL));

    // touch-action covers most browsers; these stop the rest (iOS pinch, long-press, double-tap zoom).
    const block = (e) => e.preventDefault();
    for (const type of ["touchstart", "touchmove", "touchend", "gesturestart", "dblclick"])
        canvas.addEventListener(type, block, { passive: false });
    for (const type of ["contextmenu", "selectstart", "dragstart"]) document.addEventListener(type, block);

    const scratch = module._qb_scratch();
    const encoder = new TextEncoder();
    // Keys the game plays with; the page's own scrolling and going back on them are stopped.
    const gameKeys = new Set([" ", "Enter", "Escape", "Backspace", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"]);
    window.addEventListener("keydown", (e) => {
        onGesture();
        if (e.ctrlKey || e.metaKey || e.altKey) return;
        // Enter and Space on a focused control of the page (a button, a link, a field) belong to it.
        const t = e.target;
        // What is typed into a text field is the field's: none of it plays.
        if (t instanceof HTMLInputElement) return;
        const onControl = t && t.closest && t.closest("button, a[href], input, select, textarea, [role=button]");
        if (onControl && (e.key === "Enter" || e.key === " ")) return;
        if (gameKeys.has(e.key) && e.key !== "Escape" && !onControl) e.preventDefault();
        // A held arrow steps the cursor on, as held arrows do; other keys act once per press.
        if (e.repeat && !e.key.startsWith("Arrow")) return;
        const bytes = encoder.encode(e.key).subarray(0, 31);
        module.HEAPU8.set(bytes, scratch);
        module.HEAPU8[scratch + bytes.length] = 0;
        module._qb_key(scratch);
    });
}
