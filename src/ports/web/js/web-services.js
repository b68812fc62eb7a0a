// fetch for the engine's HTTP GET: an AbortController ends it at its time-out, and the body is read
// in chunks so that one larger than the cap is cut off as "too large".
async function httpGet(module, id, url, timeoutMs, maxBytes) {
    const ctrl = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => {
        timedOut = true;
        ctrl.abort();
    }, Math.max(0, timeoutMs));
    let status = 0, error = "", body = new Uint8Array(0);
    try {
        const response = await fetch(url, { signal: ctrl.signal, cache: "no-store", credentials: "omit" });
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
