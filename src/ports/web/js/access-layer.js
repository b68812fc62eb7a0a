// The page's layer for assistive technology. The engine describes the screen when it changes (see
// src/scenes/AccessibleScreen.hpp); this turns the description into invisible DOM over the canvas:
// each usable button a real <button> at its place (pointer input passes through to the canvas; Enter,
// Space or a screen reader's click presses the game's button), the board a grid of its cells, each
// open pop-up a modal dialog, a list's rows text (all of them, those scrolled out of view too), a
// text field a real input (text-field.js) that takes pointers and the keyboard. What happens in the game is said through a polite live region. The
// page's own dialogs (consent, ads, review) get the same focus handling: focus moves in, Tab stays in,
// Escape presses the close button where there is one, and focus returns where it was.
// Uses el, whenIdle (page-helpers.js).
const ACCESS_STYLE = `
.qb-access{position:absolute;left:0;top:0;pointer-events:none}
.qb-access button,.qb-access [role=grid],.qb-access [role=row],.qb-access [role=gridcell],.qb-row{position:absolute;
 box-sizing:border-box;margin:0;padding:0;border:0;background:transparent;pointer-events:none}
.qb-access button,.qb-access [role=grid]{border-radius:12px}
.qb-access :focus{outline:none}
.qb-access input{position:absolute;box-sizing:border-box;margin:0;padding:0 .7em;border:0;border-radius:6px;
 background:#0e1220;color:#ffffff;font-family:system-ui,sans-serif;pointer-events:auto}
.qb-access input::placeholder{color:#d2d9ea;opacity:1}
.qb-access button:focus-visible,.qb-access [role=grid]:focus-visible,.qb-access input:focus-visible{outline:3px solid #ffd54a;outline-offset:1px;
 box-shadow:0 0 0 1px #000,0 0 0 7px #000}
.qb-sr{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);clip-path:inset(50%);
 white-space:nowrap}
`;
const ACCESS_FOCUSABLE = "button,input,a[href],[tabindex]";

function accessLayer(canvas, getModule, onGesture) {
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(ACCESS_STYLE);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];

    const root = el("div", "qb-access");
    const live = el("div", "qb-sr");
    live.setAttribute("aria-live", "polite");
    canvas.after(root, live);

    const nodes = new Map();  // key -> { el, line }
    const gameDialogs = new Map();  // key -> dialog element
    const stack = [];  // open dialogs, newest last: { el, returnTo, fresh }
    const spoken = [];
    let lastSaid = "", board = null;

    const keyOf = (e) => (e && e.dataset ? e.dataset.key || "" : "");
    const byKey = (key) => {
        if (key === "board") return board && board.isConnected ? board : null;
        const n = nodes.get(key);
        return n ? n.el : null;
    };
    const openDialog = (dialogEl, from) => {
        stack.push({ el: dialogEl, returnTo: from, fresh: true });
    };
    let pendingReturn = "", pendingTries = 0;
    const closeDialog = (dialogEl) => {
        const i = stack.findIndex((d) => d.el === dialogEl);
        if (i < 0) return;
        const [d] = stack.splice(i, 1);
        if (i !== stack.length) {
            // A dialog under another one (a game-over screen under the ad its button brought): the
            // one above keeps the focus, and gives it back to where this one would have.
            const above = stack[i];
            if (!above.returnTo || !above.returnTo.isConnected || d.el.contains(above.returnTo)) above.returnTo = d.returnTo;
            return;
        }
        const back = d.returnTo;
        if (back && back.isConnected && back !== document.body) back.focus({ preventScroll: true });
        else {
            pendingReturn = keyOf(back) || "*";
            pendingTries = 4;
            // A screen at rest is described no more: then the first control gets the focus.
            setTimeout(() => {
                pendingTries = 0;
                settleFocus();
            }, 1500);
        }  // a button of the game comes back once nothing covers it
    };
    const focusables = (scope) => [...scope.querySelectorAll(ACCESS_FOCUSABLE)].filter((e) => !e.disabled && e.tabIndex >= 0);
    const focusLost = () => {
        const f = document.activeElement;
        return !f || f === document.body || !f.isConnected;
    };
    // The newest dialog takes the focus once it has something to focus (a pop-up's buttons pop in);
    // a closed one gives it back to where it was, or to the screen's first control when that is gone.
    const settleFocus = () => {
        const top = stack[stack.length - 1];
        if (top && top.fresh) {
            const target = top.el.querySelector(".qb-ad-close") || focusables(top.el)[0];
            if (target) {
                target.focus({ preventScroll: true });
                top.fresh = false;
            } else if (!top.el.contains(document.activeElement)) {
                top.el.tabIndex = -1;
                top.el.focus({ preventScroll: true });
            }
        }
        if (top || !pendingReturn) return;
        const back = byKey(pendingReturn);
        if (back) {
            back.focus({ preventScroll: true });
            pendingReturn = "";
        } else if (focusLost() && root.firstChild) {
            // The control it was on may come back a little after the others (the board after the top
            // bar): it is waited for over a few descriptions.
            const first = board && board.isConnected ? board : root.querySelector("button");
            if (first && (pendingReturn === "*" || --pendingTries <= 0)) {
                first.focus({ preventScroll: true });
                pendingReturn = "";
            }
        } else if (!focusLost()) {
            pendingReturn = "";  // the player has moved on
        }
    };

    // Where the canvas stands in the page: read when its box may have moved, not on every change
    // (reading it makes the browser lay out the page at once).
    let placed = false;
    const place = () => {
        root.style.left = canvas.offsetLeft + "px";
        root.style.top = canvas.offsetTop + "px";
        placed = true;
    };
    const box = (e, x, y, w, h) => {
        e.style.left = x + "px";
        e.style.top = y + "px";
        e.style.width = w + "px";
        e.style.height = h + "px";
    };
    const labelled = (e, text) => {
        let span = e.firstChild;
        if (!span) e.append((span = el("span", "qb-sr")));
        if (span.textContent !== text) span.textContent = text;
    };
    const makeButton = (key) => {
        const b = el("button");
        b.type = "button";
        b.dataset.key = key;
        b.addEventListener("click", () => {
            onGesture();
            const [slot, gen] = key.split(":").map(Number);
            getModule()._qb_access_press(slot, gen);
        });
        return b;
    };

    // A cell's line (split in `f`) into its element, the `column`-th of `row`, in the board `grid`.
    const setCell = (cell, row, column, line, f, grid) => {
        const top = +f[3] - grid.y;
        if (cell.qbLine === line && row.qbTop === top) return;  // most cells keep theirs
        if (column === 0 && row.qbTop !== top) {
            row.qbTop = top;
            box(row, 0, top, grid.width, +f[5]);
        }
        cell.qbLine = line;
        // A merge changes the numbers, seldom the places: each write costs a slow phone.
        const place = f.slice(1, 6) + grid.x;
        if (cell.qbPlace !== place) {
            cell.qbPlace = place;
            box(cell, +f[2] - grid.x, 0, +f[4], +f[5]);
            cell.dataset.index = f[1];
            cell.id = "qb-cell-" + f[1];
        }
        if (cell.qbSelected !== f[6]) {
            cell.qbSelected = f[6];
            cell.setAttribute("aria-selected", f[6] === "1" ? "true" : "false");
        }
        labelled(cell, f[7]);
    };
    // A button's, switch's, row's or text field's line (split in `f`) into its node.
    const setNode = (n, line, f) => {
        if (n.line === line) return;
        n.line = line;
        const kind = f[7];
        box(n.el, +f[3], +f[4], +f[5], +f[6]);
        if (kind === "i") {
            const i = n.el;
            i.setAttribute("aria-label", f[8]);
            i.maxLength = +f[10];
            i.placeholder = f[11];
            i.style.fontSize = Math.max(16, Math.round(f[6] * 0.34)) + "px";  // 16: no zoom on focus
            // The game's text follows the input's; it leads only while the input is not in use.
            if (i !== document.activeElement && i.value !== f[9]) i.value = f[9];
        } else if (kind === "b" || kind === "t") n.el.removeAttribute("role");
        else {
            n.el.setAttribute("role", "switch");
            n.el.setAttribute("aria-checked", kind === "1" ? "true" : "false");
        }
        if (kind !== "i") labelled(n.el, f[8]);
    };
    // The last description's lines, and what each became: [cell, row, column] or [node]; its board.
    let shown = [], targets = [], shownGrid = null;
    // What a changed line must keep for it alone to be written: a cell's place among the cells, a
    // control's key, pop-up and kind. A pop-up's or the board's line changes more.
    const identity = (f) => (f[0] === "C" ? "C" : f[0] === "B" ? f[1] + " " + f[2] + " " + f[7] : null);
    // A description whose changed lines keep their cells and controls (a merge's numbers as the board
    // comes to rest, a button's new label) touches those alone; true when it was such.
    const patched = (lines) => {
        if (lines.length !== shown.length) return false;
        const changed = [];
        for (let i = 0; i < lines.length; ++i) {
            if (lines[i] === shown[i]) continue;
            const f = lines[i].split("\t"), same = identity(f);
            if (!targets[i] || same === null || same !== identity(shown[i].split("\t"))) return false;
            changed.push([targets[i], lines[i], f]);
        }
        for (const [[e, row, column], line, f] of changed) row ? setCell(e, row, column, line, f, shownGrid) : setNode(e, line, f);
        shown = lines;
        return true;
    };

    function describe(text) {
        const lines = text.split("\n");
        if (patched(lines)) return settleFocus();
        shown = lines;
        targets = [];
        const focused = document.activeElement;
        const focusedInLayer = root.contains(focused);
        const seen = new Set(), dialogsNow = new Map(), order = [];
        let grid = null, rowEls = [], cells = 0, at = -1;
        for (const line of lines) {
            ++at;
            if (!line) continue;
            const f = line.split("\t");
            if (f[0] === "D") {
                let d = gameDialogs.get(f[1]);
                if (!d) {
                    d = el("div");
                    d.setAttribute("role", "dialog");
                    d.setAttribute("aria-modal", "true");
                    d.dataset.key = f[1];
                }
                if (d.qbLine !== line) {
                    d.qbLine = line;
                    d.dataset.close = f[2];
                    d.setAttribute("aria-label", f[3] || "Dialog");
                }
                dialogsNow.set(f[1], d);
            } else if (f[0] === "B") {
                seen.add(f[1]);
                let n = nodes.get(f[1]);
                const kind = f[7];
                if (!n) nodes.set(f[1], (n = { el: kind === "i" ? textField(f[1], getModule) : kind === "t" ? el("div", "qb-row") : makeButton(f[1]), line: "" }));
                setNode(n, line, f);
                targets[at] = [n];
                order.push([f[2], n.el]);
            } else if (f[0] === "G") {
                if (!board) {
                    board = el("div");
                    board.setAttribute("role", "grid");
                    board.setAttribute("aria-label", "Board");
                    board.tabIndex = 0;
                    board.dataset.key = "board";
                }
                grid = { columns: +f[1], rows: +f[2], x: +f[3], y: +f[4], width: +f[5], cursor: +f[7] };
                const geometry = f.slice(0, 7).join("\t");  // the cursor left out: it moves often
                if (board.qbLine !== geometry) {
                    board.qbLine = geometry;
                    box(board, grid.x, grid.y, +f[5], +f[6]);
                    for (const row of board.children) row.qbTop = undefined;
                }
                while (board.children.length > grid.rows) board.lastChild.remove();
                while (board.children.length < grid.rows) {
                    const row = el("div");
                    row.setAttribute("role", "row");
                    board.append(row);
                }
                rowEls = [...board.children];
                cells = 0;
                order.push(["-", board]);
            } else if (f[0] === "C" && grid) {
                const row = rowEls[Math.floor(cells / grid.columns)];
                const column = cells % grid.columns;
                cells++;
                if (!row) continue;
                while (row.children.length < grid.columns) {
                    const cell = el("div");
                    cell.setAttribute("role", "gridcell");
                    row.append(cell);
                }
                const cell = row.children[column];
                setCell(cell, row, column, line, f, grid);
                targets[at] = [cell, row, column];
            }
        }
        for (const [key, n] of nodes) if (!seen.has(key)) {
            n.el.remove();
            nodes.delete(key);
        }
        if (!grid && board) board.remove();
        shownGrid = grid;
        // The keyboard cursor's block is the grid's active cell: a screen reader says it as it moves.
        if (grid && grid.cursor >= 0) board.setAttribute("aria-activedescendant", "qb-cell-" + grid.cursor);
        else if (board) board.removeAttribute("aria-activedescendant");
        // Children in reading order: the screen's own, then each dialog with its buttons.
        const want = [];
        for (const [dialog, e] of order) if (dialog === "-" || !dialogsNow.has(dialog)) want.push(e);
        for (const [key, d] of dialogsNow) {
            const inside = order.filter(([dialog]) => dialog === key).map(([, e]) => e);
            if (inside.length !== d.children.length || inside.some((e, i) => d.children[i] !== e)) d.replaceChildren(...inside);
            want.push(d);
        }
        if (want.length !== root.children.length || want.some((e, i) => root.children[i] !== e)) root.replaceChildren(...want);
        for (const [key, d] of gameDialogs) if (!dialogsNow.has(key)) closeDialog(d);
        for (const [key, d] of dialogsNow) if (!gameDialogs.has(key)) openDialog(d, focused);
        gameDialogs.clear();
        for (const [key, d] of dialogsNow) gameDialogs.set(key, d);
        // An element moved in the DOM loses the focus: give it back.
        if (focused && focused !== document.activeElement && focused.isConnected) focused.focus({ preventScroll: true });
        // A control that went away with its screen (PLAY as the game starts): the next screen's first.
        if (focusedInLayer && !focused.isConnected && !stack.length && !pendingReturn) pendingReturn = "*";
        if (!placed) place();
        settleFocus();
    }

    // The texts of the frames since the region last changed, said as one: a region changed twice in
    // one task is read only as it ends.
    function say(texts) {
        spoken.push(...texts);
        spoken.splice(0, spoken.length - 100);
        const text = texts.join(" ");
        // The same words twice in a row must still change the region to be said again.
        live.textContent = text === lastSaid ? text + "\u00a0" : text;
        lastSaid = live.textContent;
    }

    // The page's own dialogs are added to the body (and a confirmation into an ad's layer).
    const watch = (target) => new MutationObserver((records) => {
        for (const r of records) {
            for (const n of r.addedNodes) {
                if (!(n instanceof HTMLElement) || !/dialog/.test(n.getAttribute("role") || "")) continue;
                n.setAttribute("aria-modal", "true");
                openDialog(n, document.activeElement);
                watch(n);
                settleFocus();
            }
            for (const n of r.removedNodes) if (n instanceof HTMLElement) closeDialog(n);
        }
        settleFocus();
    }).observe(target, { childList: true });
    watch(document.body);

    document.addEventListener("keydown", (e) => {
        const top = stack[stack.length - 1];
        if (!top) return;
        if (e.key === "Tab") {
            const list = focusables(top.el);
            e.preventDefault();
            if (!list.length) return top.el.focus({ preventScroll: true });
            const at = list.indexOf(document.activeElement);
            const next = at < 0 ? 0 : (at + (e.shiftKey ? list.length - 1 : 1)) % list.length;
            list[next].focus({ preventScroll: true });
        } else if (e.key === "Escape") {
            const close = top.el.dataset.close && top.el.dataset.close !== "-"
                ? nodes.get(top.el.dataset.close) && nodes.get(top.el.dataset.close).el
                : top.el.querySelector(":scope > .qb-ad-close, [data-close]");
            if (!close) return;
            e.preventDefault();
            e.stopPropagation();  // the game's own Escape would act a second time
            close.click();
        }
    }, true);
    // Enter and Space on a button of the layer press that button, not the game's keys as well.
    root.addEventListener("keydown", (e) => {
        if (e.target instanceof HTMLButtonElement && (e.key === "Enter" || e.key === " ")) e.stopPropagation();
    });
    window.addEventListener("resize", place);
    new ResizeObserver(place).observe(canvas);

    // The engine's reports wait for the page's next idle moment, so that no frame pays for the DOM: a
    // frame only says that the screen is to be described again ("*", fetched from the engine then) and
    // what it has to say, in order.
    let due = false, waiting = false;
    const toSay = [];
    const catchUp = () => {
        waiting = false;
        if (due) {
            due = false;
            const m = getModule(), text = m._qb_access_describe();
            if (text) describe(m.UTF8ToString(text));
        }
        if (toSay.length) say(toSay.splice(0));
    };

    return {
        update: (text, said) => {
            if (text) due = true;
            if (said) toSay.push(said);
            if (!waiting) whenIdle(catchUp, 100, 16);
            waiting = true;
        },
        // For tests: the texts said since the previous call (those still waiting are said first).
        spoken: () => {
            catchUp();
            return spoken.splice(0);
        },
    };
}
