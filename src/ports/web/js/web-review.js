// The in-app review stand-in. Uses overlays (web-ads.js), whose file holds its dialog.

/// The in-app review stand-in: a small dialog (overlays.js) whose stars post to the server's reviews.
function reviewDialog(getModule) {
    const ERR = { none: 0, unreachable: 1, failed: 2 };
    const done = (id, error, ticket = "") => {
        const m = getModule();
        const bytes = new TextEncoder().encode(ticket + "\0");
        const ptr = m._malloc(bytes.length);
        m.HEAPU8.set(bytes, ptr);
        m._qb_review_done(id, error, ptr);
        m._free(ptr);
    };
    return {
        // The review service is the store on our server: no answer from it, no review flow.
        request: (id, appId) => {
            fetch("/store/apps/details?id=" + encodeURIComponent(appId), { cache: "no-store", credentials: "omit" })
                .then((r) => done(id, r.ok ? ERR.none : ERR.unreachable, r.ok ? "review-" + id : ""),
                    () => done(id, ERR.unreachable));
        },
        // The dialog itself is one of the overlays (overlays.js), loaded when it first opens.
        launch: (id) => overlays((o) => o.launchReview((ok) => done(id, ok ? ERR.none : ERR.failed)),
            () => done(id, ERR.failed)),
    };
}
