// The ad SDK on the house ad network of the game's own server.
// Full-screen ads (interstitial, app-open, rewarded) are overlays over the game; the banner is a strip
// under the game that the page makes room for. Every load, show, close, failure and click is reported
// to the engine (qb_ad_event); impressions and clicks are posted to the server.
// Styles go through a constructed style sheet: the page's security policy allows no inline styles.
// Uses el, safeAddress and postJson (page-helpers.js), drawAdPicture (ad-pictures.js).
const AD_EVENT = { loaded: 0, failedToLoad: 1, opened: 2, impression: 3, clicked: 4, closed: 5, failedToOpen: 6, rewarded: 7 };
const AD_FORMATS = ["interstitial", "rewarded", "appOpen"];  // the engine's AdSdk::Format order
const BANNER_HEIGHT = 56;  // the page's style sheet keeps the game's room for it (qb-ad-room)

const AD_STYLE = `
.qb-ad-tag{position:absolute;left:14px;top:12px;font-size:12px;font-weight:700;letter-spacing:.08em;
 background:#ffd866;color:#1b2233;border-radius:6px;padding:2px 7px}
.qb-ad-cta,.qb-ad-button{font:inherit;font-size:18px;font-weight:700;border:0;border-radius:14px;
 padding:12px 26px;background:#2e71de;color:#fff;cursor:pointer;min-height:48px}
.qb-ad-banner{position:fixed;left:50%;bottom:env(safe-area-inset-bottom,0px);transform:translateX(-50%);
 width:min(100vw,calc((100vh - ${BANNER_HEIGHT}px - env(safe-area-inset-top,0px) - env(safe-area-inset-bottom,0px))*.75));
 height:${BANNER_HEIGHT}px;box-sizing:border-box;display:flex;align-items:center;gap:10px;padding:0 10px;
 background:#f4f6fb;color:#1b2233;font-family:system-ui,sans-serif;cursor:pointer;z-index:10}
.qb-ad-banner canvas{width:40px;height:40px;border-radius:8px;flex:none}
.qb-ad-banner .qb-ad-words{flex:1;min-width:0}
.qb-ad-banner b{display:block;font-size:14px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.qb-ad-banner span{display:block;font-size:12px;color:#4a5573;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.qb-ad-banner .qb-ad-cta{font-size:13px;padding:8px 12px;min-height:36px;border-radius:10px;flex:none}
.qb-ad-banner .qb-ad-tag{position:static;flex:none}
`;

// The overlays most sessions never open (the full-screen ads, the review dialog) are a file of their
// own, overlays.<hash>.js (overlays.js), named by the page's script tag and loaded the first time one
// opens; the service worker keeps it with the rest of the build. overlays(use, failed) calls `use`
// with them (at once when they are there already), or `failed` when the file cannot be had.
const OVERLAYS_FILE = document.currentScript && document.currentScript.dataset.overlays;
let overlayKit = null, overlayFile = null;
function overlays(use, failed) {
    installAdStyle();  // the overlays' tag and buttons
    if (!overlayKit && self.quibrantOverlays) overlayKit = self.quibrantOverlays({ el, postJson, AD_EVENT });
    if (overlayKit) return use(overlayKit);
    overlayFile ||= new Promise((resolve, reject) => {
        const script = el("script");
        script.src = OVERLAYS_FILE;
        script.onload = resolve;
        script.onerror = () => {
            script.remove();
            overlayFile = null;  // the next overlay tries again
            reject();
        };
        document.head.append(script);
    });
    overlayFile.then(() => (self.quibrantOverlays ? overlays(use, failed) : failed()), failed);
}

let adStyleInstalled = false;
function installAdStyle() {
    if (adStyleInstalled) return;
    adStyleInstalled = true;
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(AD_STYLE);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
}



function reportAd(module, id, kind, text = "") {
    const bytes = new TextEncoder().encode(text + "\0");
    const ptr = module._malloc(bytes.length);
    module.HEAPU8.set(bytes, ptr);
    module._qb_ad_event(id, kind, ptr);
    module._free(ptr);
}

/// What hides the page's ads from the player: the consent dialog, which covers the whole screen, and
/// the request to turn a phone held sideways (the same query as the page's style sheet), which stands
/// above everything. Calls `onChange` whenever either comes or goes.
function adCover(onChange) {
    const sideways = matchMedia("(orientation: landscape) and (max-height: 540px) and (pointer: coarse)");
    sideways.addEventListener("change", onChange);
    new MutationObserver(onChange).observe(document.body, { childList: true });
    return {
        sideways: () => sideways.matches,
        covered: () => sideways.matches || document.querySelector("[data-dialog=consent]") !== null,
    };
}

function houseAds(getModule) {
    // The game is laid out above the banner's strip from the start (the page's body comes with the
    // qb-ad-room class, whose rule is in its style sheet), so that a banner arriving later (or never)
    // does not move the board under the player's finger. The ads' own style comes with the first ad:
    // parsing it while the page starts cost 1.5 ms (6 at 4x CPU throttle) before the first frame.
    const ads = new Map();      // id -> { unit, format, creative, layer }
    const banners = new Map();  // id -> { unit, creative, strip, visible }
    const report = (id, kind, text) => reportAd(getModule(), id, kind, text);
    const record = (unit, creative, kind) =>
        postJson("/api/ads/event", { unit, creative: String(creative.id), kind }).catch(() => {});
    // A banner's impression counts once the player can see it: on the page, not hidden by the game and
    // not covered. Until then it waits.
    const cover = adCover(() => banners.forEach((b, id) => countBannerImpression(id)));
    function countBannerImpression(id) {
        const b = banners.get(id);
        if (!b || !b.impressionDue || !b.visible || !b.strip || !b.strip.isConnected || cover.covered()) return;
        b.impressionDue = false;
        report(id, AD_EVENT.impression);
        record(b.unit, b.creative, "impression");
    }

    async function fill(unit) {
        const response = await fetch("/api/ads/fill?unit=" + encodeURIComponent(unit),
            { cache: "no-store", credentials: "omit" });
        if (!response.ok) throw new Error(response.status === 404 ? "No fill." : "HTTP " + response.status);
        const data = await response.json();
        const c = data && data.creative;
        if (!c || typeof c !== "object" || c.id === undefined) throw new Error("Invalid fill.");
        return c;
    }

    function picture(creative, size) {
        if (creative.image && !creative.picture) {
            const src = safeAddress(creative.image);
            if (src && new URL(src).origin === location.origin) {
                const img = el("img", "qb-ad-picture");
                img.alt = "";
                img.src = src;
                return img;
            }
        }
        const canvas = el("canvas", "qb-ad-picture");
        drawAdPicture(canvas, creative.picture || "", size);
        return canvas;
    }

    function click(unit, creative, onClick) {
        onClick();
        record(unit, creative, "click");
        const target = safeAddress(creative.url);
        if (target) window.open(target, "_blank", "noopener");
    }

    function show(id) {
        const ad = ads.get(id);
        if (!ad || !ad.creative || ad.shown) {
            report(id, AD_EVENT.failedToOpen, "The ad is not ready.");
            return;
        }
        if (cover.sideways()) {  // the player is asked to turn the phone; no ad under that request
            report(id, AD_EVENT.failedToOpen, "The screen is turned sideways.");
            return;
        }
        ad.shown = true;
        const c = ad.creative;
        overlays((o) => {
            if (ads.get(id) !== ad) return;  // destroyed while its overlay was on its way
            o.showAd(ad, {
                report: (kind) => report(id, kind),
                record: (kind) => record(ad.unit, c, kind),
                picture: () => picture(c, 440),
                click: () => click(ad.unit, c, () => report(id, AD_EVENT.clicked)),
            });
        }, () => {
            ad.shown = false;
            report(id, AD_EVENT.failedToOpen, "The ad's overlay could not be loaded.");
        });
    }

    function renderBanner(id) {
        const b = banners.get(id);
        if (!b || !b.creative) return;
        installAdStyle();
        if (!b.strip) {
            b.strip = el("div", "qb-ad-banner");
            b.strip.setAttribute("role", "complementary");
            b.strip.setAttribute("aria-label", "Advertisement");
            b.strip.addEventListener("click", () => b.creative &&
                click(b.unit, b.creative, () => report(id, AD_EVENT.clicked)));
        }
        const c = b.creative;
        const icon = el("canvas");
        drawAdPicture(icon, c.picture || "", 120);
        const words = el("div", "qb-ad-words");
        words.append(el("b", "", String(c.title || "")), el("span", "", String(c.text || "")));
        b.strip.replaceChildren(el("div", "qb-ad-tag", "AD"), icon, words, el("button", "qb-ad-cta", String(c.cta || "Open")));
        placeBanner(b);
    }

    function placeBanner(b) {
        const on = b.visible && b.creative;
        if (on && !b.strip.isConnected) document.body.append(b.strip);
        if (!on && b.strip && b.strip.isConnected) b.strip.remove();
    }

    return {
        load: (id, format, unit) => {
            const ad = { unit, format: AD_FORMATS[format] || "interstitial", creative: null, layer: null, shown: false };
            ads.set(id, ad);
            fill(unit).then((creative) => {
                ad.creative = creative;
                report(id, AD_EVENT.loaded, `house ${ad.format} ${unit} creative ${creative.id}`);
            }, (e) => {
                ads.delete(id);
                report(id, AD_EVENT.failedToLoad, (e && e.message) || "network error");
            });
        },
        show,
        destroy: (id) => {
            const ad = ads.get(id);
            if (ad && !ad.layer) ads.delete(id);  // one on screen goes when it is closed
        },
        bannerCreate: (id, unit) =>
            banners.set(id, { unit, creative: null, strip: null, visible: true, impressionDue: false }),
        bannerLoad: (id) => {
            const b = banners.get(id);
            if (!b) return;
            fill(b.unit).then((creative) => {
                b.creative = creative;
                renderBanner(id);
                report(id, AD_EVENT.loaded, `house banner ${b.unit} creative ${creative.id}`);
                b.impressionDue = true;
                countBannerImpression(id);
            }, (e) => report(id, AD_EVENT.failedToLoad, (e && e.message) || "network error"));
        },
        bannerVisible: (id, visible) => {
            const b = banners.get(id);
            if (!b) return;
            b.visible = visible;
            if (b.strip) placeBanner(b);
            countBannerImpression(id);
        },
    };
}
