// Small helpers that the parts of the page which build their own elements, talk to the server or
// work between frames use.
// Uses nothing from the other parts.

function el(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;  // outside text only ever as text
    return e;
}

/// http: and https: addresses only, relative ones resolved against this page's server.
function safeAddress(url) {
    try {
        const u = new URL(String(url), location.origin);
        return u.protocol === "http:" || u.protocol === "https:" ? u.href : null;
    } catch (e) {
        return null;
    }
}

function postJson(path, body) {
    return fetch(path, {
        method: "POST", body: JSON.stringify(body), headers: { "Content-Type": "application/json" },
        cache: "no-store", credentials: "omit",
    });
}

/// Calls `f` when the page is idle, at the latest `timeoutMs` on (with an IdleDeadline, or none where
/// the browser has no idle callbacks: then `fallbackMs` on).
function whenIdle(f, timeoutMs, fallbackMs = 0) {
    if (typeof requestIdleCallback === "function") requestIdleCallback(f, { timeout: timeoutMs });
    else setTimeout(f, fallbackMs);
}
