// The page's overlays that most sessions never open: the full-screen house ads (interstitial,
// app-open, rewarded) and the in-app review stand-in's star dialog. They ship as a file of their own,
// overlays.<hash>.js, which the page loads the first time one opens (overlays() in web-ads.js): the
// first load carries none of it. The page hands in what they share with it: el and postJson
// (page-helpers.js) and AD_EVENT (web-ads.js); the ad's tag and buttons keep the page's ad style.
"use strict";
self.quibrantOverlays = ({ el, postJson, AD_EVENT }) => {
    const REWARD_SECONDS = 5;
    const STYLE = `
.qb-ad-layer{position:fixed;inset:0;z-index:20;display:flex;align-items:center;justify-content:center;
 background:rgba(10,13,22,.92);font-family:system-ui,sans-serif;color:#fff;touch-action:none}
.qb-ad-card{width:min(86vw,420px);background:#2a3450;border-radius:20px;padding:22px 20px 24px;
 box-sizing:border-box;text-align:center;box-shadow:0 10px 40px rgba(0,0,0,.5);position:relative}
.qb-ad-picture{display:block;margin:14px auto 10px;width:min(60vw,220px);height:min(60vw,220px);border-radius:16px}
.qb-ad-title{font-size:24px;margin:8px 0 6px;font-weight:800}
.qb-ad-text{font-size:16px;margin:0 0 18px;color:#b8c2dc;line-height:1.35}
.qb-ad-button.quiet{background:#4a5573}
.qb-ad-close{position:absolute;right:12px;top:12px;width:44px;height:44px;border-radius:22px;border:0;
 background:rgba(255,255,255,.16);color:#fff;font-size:26px;line-height:44px;cursor:pointer;padding:0}
.qb-ad-countdown{position:absolute;left:50%;top:18px;transform:translateX(-50%);font-size:16px;font-weight:700;
 background:rgba(255,255,255,.16);border-radius:16px;padding:8px 16px;white-space:nowrap}
.qb-ad-confirm{position:absolute;inset:0;display:flex;align-items:center;justify-content:center;
 background:rgba(10,13,22,.7)}
.qb-ad-confirm .qb-ad-card{width:min(80vw,360px)}
.qb-ad-row{display:flex;gap:12px;justify-content:center;flex-wrap:wrap}
.qb-stars{display:flex;gap:6px;justify-content:center;margin:6px 0 18px}
.qb-star{width:48px;height:48px;border:0;background:none;font-size:40px;line-height:48px;color:#ffd866;cursor:pointer;padding:0}
`;
    // A constructed style sheet, as the page's own: its security policy allows no inline styles.
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(STYLE);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];

    /// Opens the loaded full-screen ad `ad` ({ format, creative }; its layer and timer are kept on it).
    /// `sdk` is the ad SDK's side of it: report(kind) to the engine, record(kind) to the server,
    /// picture() of the creative, click() on its call to action.
    function showAd(ad, { report, record, picture, click }) {
        const c = ad.creative;
        const layer = el("div", "qb-ad-layer");
        layer.setAttribute("role", "dialog");
        layer.setAttribute("aria-label", "Advertisement");
        layer.dataset.format = ad.format;
        const card = el("div", "qb-ad-card");
        card.append(el("div", "qb-ad-tag", "AD"), picture(), el("div", "qb-ad-title", String(c.title || "")),
            el("p", "qb-ad-text", String(c.text || "")));
        const cta = el("button", "qb-ad-cta", String(c.cta || "Open"));
        cta.addEventListener("click", click);
        card.append(cta);
        const closeButton = el("button", "qb-ad-close", "\u00d7");
        closeButton.setAttribute("aria-label", "Close ad");
        const finish = () => {
            layer.remove();
            ad.layer = null;
            if (ad.timer) clearInterval(ad.timer);
            ad.timer = 0;
            report(AD_EVENT.closed);
        };
        layer.append(card, closeButton);
        if (ad.format === "rewarded") {
            let left = REWARD_SECONDS, earned = false, paused = false;
            const countdown = el("div", "qb-ad-countdown", `Reward in ${left} s`);
            layer.append(countdown);
            ad.timer = setInterval(() => {
                if (paused || earned) return;
                left -= 1;
                if (left > 0) {
                    countdown.textContent = `Reward in ${left} s`;
                    return;
                }
                earned = true;
                countdown.textContent = "Reward earned!";
                report(AD_EVENT.rewarded);
            }, 1000);
            closeButton.addEventListener("click", () => {
                if (earned) return finish();
                paused = true;
                const confirm = el("div", "qb-ad-confirm");
                confirm.setAttribute("role", "alertdialog");
                confirm.setAttribute("aria-label", "Close the video?");
                const box = el("div", "qb-ad-card");
                const row = el("div", "qb-ad-row");
                const keep = el("button", "qb-ad-button", "Keep watching");
                keep.dataset.close = "";  // what Escape presses
                const giveUp = el("button", "qb-ad-button quiet", "Close video");
                keep.addEventListener("click", () => {
                    confirm.remove();
                    paused = false;
                });
                giveUp.addEventListener("click", finish);
                row.append(keep, giveUp);
                box.append(el("div", "qb-ad-title", "Close the video?"),
                    el("p", "qb-ad-text", "You will lose your reward."), row);
                confirm.append(box);
                layer.append(confirm);
            });
        } else {
            closeButton.addEventListener("click", finish);
        }
        ad.layer = layer;
        document.body.append(layer);
        report(AD_EVENT.opened);
        report(AD_EVENT.impression);
        record("impression");
    }

    /// The review stand-in's dialog: a star posts a review to the server. `finish(ok)` once it is
    /// closed: false when the review could not be posted.
    function launchReview(finish) {
        const layer = el("div", "qb-ad-layer");
        layer.setAttribute("role", "dialog");
        layer.setAttribute("aria-label", "Rate Quibrant");
        layer.dataset.format = "review";
        const card = el("div", "qb-ad-card");
        const stars = el("div", "qb-stars");
        const close = (ok) => {
            layer.remove();
            finish(ok);
        };
        for (let n = 1; n <= 5; n++) {
            const star = el("button", "qb-star", "\u2605");
            star.setAttribute("aria-label", `${n} star${n > 1 ? "s" : ""}`);
            star.addEventListener("click", () => {
                postJson("/api/reviews", { stars: n, text: "" })
                    .then((r) => close(r.status === 201), () => close(false));
            });
            stars.append(star);
        }
        const notNow = el("button", "qb-ad-button quiet", "Not now");
        notNow.dataset.close = "";
        notNow.addEventListener("click", () => close(true));
        card.append(el("div", "qb-ad-title", "Enjoying Quibrant?"),
            el("p", "qb-ad-text", "Tap a star to rate it on the store."), stars, notNow);
        layer.append(card);
        document.body.append(layer);
    }

    return { showAd, launchReview };
};
