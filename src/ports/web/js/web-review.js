// The in-app review stand-in. Uses el and postJson (page-helpers.js) and installAdStyle, whose
// layer and card it shares (web-ads.js).

/// The in-app review stand-in: a small dialog whose stars post to the server's reviews.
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
        launch: (id) => {
            installAdStyle();
            const layer = el("div", "qb-ad-layer");
            layer.setAttribute("role", "dialog");
            layer.setAttribute("aria-label", "Rate Quibrant");
            layer.dataset.format = "review";
            const card = el("div", "qb-ad-card");
            const stars = el("div", "qb-stars");
            const finish = (error) => {
                layer.remove();
                done(id, error);
            };
            for (let n = 1; n <= 5; n++) {
                const star = el("button", "qb-star", "\u2605");
                star.setAttribute("aria-label", `${n} star${n > 1 ? "s" : ""}`);
                star.addEventListener("click", () => {
                    postJson("/api/reviews", { stars: n, text: "" })
                        .then((r) => finish(r.status === 201 ? ERR.none : ERR.failed), () => finish(ERR.failed));
                });
                stars.append(star);
            }
            const notNow = el("button", "qb-ad-button quiet", "Not now");
            notNow.dataset.close = "";
            notNow.addEventListener("click", () => finish(ERR.none));
            card.append(el("div", "qb-ad-title", "Enjoying Quibrant?"),
                el("p", "qb-ad-text", "Tap a star to rate it on the store."), stars, notNow);
            layer.append(card);
            document.body.append(layer);
        },
    };
}
