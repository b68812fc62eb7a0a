// The consent SDK's form and the push SDK's registration, both on the game's own server.
// The consent dialog asks one question; Accept and Refuse sit side by side at the same size, one tap
// each, and the game keeps the answer. While it is open it covers the whole screen, the ad banner's
// strip included: nothing behind it can be seen or tapped. Push registration posts once and hands the server's identifier
// to the engine; the page asks for no notification permission.
// Uses el and postJson (page-helpers.js).
const PRIVACY_STYLE = `
.qb-consent-layer{position:fixed;inset:0;z-index:30;display:flex;align-items:center;justify-content:center;
 background:#11151f;font-family:system-ui,sans-serif;color:#fff;touch-action:none}
.qb-consent-card{width:min(88vw,440px);background:#2a3450;border-radius:20px;padding:24px 22px;
 box-sizing:border-box;box-shadow:0 10px 40px rgba(0,0,0,.5)}
.qb-consent-card h2{font-size:22px;margin:0 0 10px;font-weight:800}
.qb-consent-card p{font-size:15px;line-height:1.45;margin:0 0 12px;color:#cfd6ea}
.qb-consent-card a{color:#9cc2ff}
.qb-consent-row{display:grid;grid-template-columns:1fr 1fr;gap:12px;margin-top:18px}
.qb-consent-row button{font:inherit;font-size:18px;font-weight:700;border:0;border-radius:14px;min-height:52px;
 background:#2e71de;color:#fff;cursor:pointer;padding:0 8px}
`;

let privacyStyleInstalled = false;
function installPrivacyStyle() {
    if (privacyStyleInstalled) return;
    privacyStyleInstalled = true;
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(PRIVACY_STYLE);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
}

function consentDialog(getModule) {
    return {
        show: () => {
            installPrivacyStyle();
            const layer = el("div", "qb-consent-layer");
            layer.setAttribute("role", "dialog");
            layer.setAttribute("aria-modal", "true");
            layer.setAttribute("aria-labelledby", "qb-consent-title");
            layer.dataset.dialog = "consent";
            const card = el("div", "qb-consent-card");
            const title = el("h2", "", "Your privacy choices");
            title.id = "qb-consent-title";
            const privacy = el("a", "", "privacy page");
            privacy.href = "/privacy";
            privacy.target = "_blank";
            privacy.rel = "noopener";
            const more = el("p", "", "What the game and its server keep is on the ");
            more.append(privacy, ".");
            const row = el("div", "qb-consent-row");
            const answer = (accepted) => {
                layer.remove();
                getModule()._qb_consent_answered(accepted ? 1 : 0);
            };
            const accept = el("button", "", "Accept");
            accept.dataset.answer = "accept";
            accept.addEventListener("click", () => answer(true));
            const refuse = el("button", "", "Refuse");
            refuse.dataset.answer = "refuse";
            refuse.addEventListener("click", () => answer(false));
            row.append(accept, refuse);
            card.append(title,
                el("p", "", "Quibrant shows ads for its own games, served by its own server. The server "
                    + "counts how often each ad is shown and tapped: counts only, nothing about who saw "
                    + "them, and no cookies."),
                el("p", "", "Are you happy with this? Ads show either way. Your answer is kept on this "
                    + "device, and you can change it under Settings, Privacy choices."),
                more, row);
            layer.append(card);
            document.body.append(layer);
        },
    };
}

function pushService(getModule) {
    return {
        register: () => {
            postJson("/api/push/register", { service: "house-push" })
                .then((r) => (r.ok ? r.json() : null))
                .then((body) => {
                    if (!body || typeof body.id !== "string") return;
                    const m = getModule();
                    const bytes = new TextEncoder().encode(body.id + "\0");
                    const ptr = m._malloc(bytes.length);
                    m.HEAPU8.set(bytes, ptr);
                    m._qb_push_registered(ptr);
                    m._free(ptr);
                }, () => {});  // no server: no identifier; the next launch asks again
        },
    };
}
