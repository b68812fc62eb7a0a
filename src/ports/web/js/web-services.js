// fetch for the engine's HTTP GET: an AbortController ends it at its time-out, and the body is read
// in chunks so that one larger than the cap is cut off as "too large".
async function httpGet(module, id, url, timeoutMs, maxBytes, init) {
    const ctrl = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => {
        timedOut = true;
        ctrl.abort();
    }, Math.max(0, timeoutMs));
    let status = 0, error = "", body = new Uint8Array(0);
    try {
        const response = await fetch(url, Object.assign({ signal: ctrl.signal, cache: "no-store", credentials: "omit" }, init));
        status = response.status;
        const chunks = [];
        let total = 0;
        const reader = response.body ? response.body.getReader() : null;
        while (reader) {
            const { done, value } = await reader.read();
            if (done) break;
            total += value.length;
            if (total > maxBytes) {
                error = "too large";
                ctrl.abort();
                break;
            }
            chunks.push(value);
        }
        if (!error) {
            body = new Uint8Array(total);
            let at = 0;
            for (const c of chunks) {
                body.set(c, at);
                at += c.length;
            }
        }
    } catch (e) {
        error = timedOut ? "timeout" : (e && e.message) || "network error";
    }
    clearTimeout(timer);
    const bodyPtr = module._malloc(body.length + 1);
    module.HEAPU8.set(body, bodyPtr);
    const errBytes = new TextEncoder().encode(error);
    const errPtr = module._malloc(errBytes.length + 1);
    module.HEAPU8.set(errBytes, errPtr);
    module.HEAPU8[errPtr + errBytes.length] = 0;
    module._qb_http_done(id, status, bodyPtr, body.length, errPtr);
    module._free(bodyPtr);
    module._free(errPtr);
}

// Any method, with headers given as "name: value" lines and a text body.
function httpSend(module, id, method, url, headerLines, body, timeoutMs, maxBytes) {
    const headers = {};
    for (const line of headerLines.split("\n")) {
        const at = line.indexOf(":");
        if (at > 0) headers[line.slice(0, at)] = line.slice(at + 1).trim();
    }
    const init = { method, headers };
    if (method !== "GET" && method !== "HEAD") init.body = body;
    return httpGet(module, id, url, timeoutMs, maxBytes, init);
}

// The share sheet: the Web Share API where the browser has it, else the text and link copied to the
// clipboard. Answers the engine with the result's name and the chosen app (the web does not tell).
function shareSheet(getModule) {
    const done = (id, result) => {
        const m = getModule();
        const enc = (s) => {
            const bytes = new TextEncoder().encode(s + "\0");
            const ptr = m._malloc(bytes.length);
            m.HEAPU8.set(bytes, ptr);
            return ptr;
        };
        const r = enc(result), a = enc("");
        m._qb_share_done(id, r, a);
        m._free(r);
        m._free(a);
    };
    return (id, subject, text, url) => {
        const data = { title: subject.replace(/\n/g, " "), text, url };
        if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
            navigator.share(data).then(() => done(id, "Completed"),
                (e) => done(id, e && e.name === "AbortError" ? "Dismissed" : "Failed"));
            return;
        }
        const copy = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(text) : Promise.reject();
        copy.then(() => done(id, "Copied"), () => done(id, "Failed"));
    };
}
