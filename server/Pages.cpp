/*
 * Builds the HTML pages and the two static files behind them, as complete responses held in
 * strings. Each handler first lets refuseMethod turn the request away. The store and privacy
 * handlers then read names from the shared config, escape them and hand a finished body to one
 * helper that wraps it in the common page frame. The stylesheet and script are fixed text served
 * by a second helper. Markup, style and script are tied together by element ids, class names and
 * form field names, so a rename in one needs the same rename in the others.
 */
#include "Pages.hpp"

#include "AdConfig.hpp"
#include "JsonApi.hpp"
#include "Reviews.hpp"

namespace qb::server {
namespace {

// The star radio buttons are hidden with zero opacity and a 1px size rather than display: none, so
// they can still be reached and changed from the keyboard; the focus ring is then drawn on the
// label that follows the focused input. The "on" class is never in the markup: the store script
// sets it on the chosen star and those before it. Both status lines have a minimum height, so the
// layout does not jump when a message first appears in them.
constexpr const char* kStyle = R"css(:root { color-scheme: dark; }
body { margin: 0; min-height: 100vh; background: linear-gradient(160deg, #1b2233, #2d3a5a); color: #eef2fb;
  font: 16px/1.5 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
main { max-width: 36rem; margin: 0 auto; padding: 2rem 1.25rem 3rem; }
.app { display: flex; gap: 1rem; align-items: center; margin-bottom: 1.5rem; }
.app img { width: 72px; height: 72px; border-radius: 18px; }
h1 { margin: 0; font-size: 1.6rem; }
h2 { font-size: 1.15rem; margin: 1.75rem 0 0.5rem; }
.meta { margin: 0.2rem 0 0; color: #aab6d3; }
button { display: block; width: 100%; padding: 0.9rem; border: 0; border-radius: 12px; background: #35c46a;
  color: #0d1a12; font: 700 1.1rem system-ui, sans-serif; letter-spacing: 0.08em; cursor: pointer; }
button:disabled { opacity: 0.6; cursor: progress; }
#status { min-height: 1.5em; color: #aab6d3; }
ul { padding-left: 1.25rem; }
li { margin: 0.25rem 0; }
a { color: #8fc1ff; }
.rate { margin-top: 1rem; padding-top: 0.25rem; border-top: 1px solid #3d4a6b; }
.stars { display: flex; gap: 0.35rem; border: 0; margin: 0 0 1rem; padding: 0; }
.stars legend { margin-bottom: 0.4rem; padding: 0; }
.stars input { position: absolute; opacity: 0; width: 1px; height: 1px; }
.stars label { display: flex; align-items: center; justify-content: center; width: 3.25rem; height: 3.25rem;
  border: 2px solid #8794b5; border-radius: 12px; color: #aab6d3; font-size: 1.8rem; cursor: pointer; }
.stars label.on { border-color: #ffd866; background: #ffd866; color: #1b2233; }
.stars input:focus-visible + label { outline: 3px solid #8fc1ff; outline-offset: 2px; }
textarea { box-sizing: border-box; width: 100%; margin: 0.4rem 0 1rem; padding: 0.6rem; border: 2px solid #8794b5;
  border-radius: 12px; background: #141a28; color: #eef2fb; font: inherit; }
#rate-status { min-height: 1.5em; color: #eef2fb; font-weight: 600; }
)css";

constexpr const char* kStoreScript =
        R"js(// UPDATE: drop the game's service worker and every cache it filled, then load the game again, so the
// browser fetches the newest build from the server instead of the copy kept for offline play.
document.getElementById("update").addEventListener("click", async (event) => {
    event.currentTarget.disabled = true;
    document.getElementById("status").textContent = "Updating\u2026";
    try {
        if ("serviceWorker" in navigator) {
            const registrations = await navigator.serviceWorker.getRegistrations();
            await Promise.all(registrations.map((registration) => registration.unregister()));
        }
        if ("caches" in self) {
            const names = await caches.keys();
            await Promise.all(names.map((name) => caches.delete(name)));
        }
    } catch (error) {
        console.warn("update: " + error);  // the reload still asks the server for the page
    }
    location.replace("/");
});

// The rating: one to five stars and an optional text, posted to /api/reviews.
const rate = document.getElementById("rate");
const stars = Array.from(rate.querySelectorAll(".stars label"));
const chosen = () => rate.querySelector("input[name=stars]:checked");
rate.addEventListener("change", () => {
    const value = chosen() ? Number(chosen().value) : 0;
    stars.forEach((label, i) => label.classList.toggle("on", i < value));
});
rate.addEventListener("submit", async (event) => {
    event.preventDefault();
    const status = document.getElementById("rate-status");
    if (!chosen()) {
        status.textContent = "Choose from one to five stars.";
        return;
    }
    const send = document.getElementById("send");
    send.disabled = true;
    status.textContent = "Sending\u2026";
    try {
        const response = await fetch("/api/reviews", {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body: JSON.stringify({ stars: Number(chosen().value), text: rate.elements.text.value }),
        });
        if (!response.ok) throw new Error("HTTP " + response.status);
        rate.querySelectorAll("fieldset, textarea, label[for=review-text], #send").forEach((e) => e.remove());
        status.textContent = "Thank you for your rating!";
    } catch (error) {
        send.disabled = false;
        status.textContent = "The rating could not be sent. Please try again later.";
    }
});
)js";

// Beside UPDATE: the place RATE US leads to, where a player can rate the game.
std::string ratingSection() {
    std::string stars;
    // Ascending order matters: the script lights labels by position, so choosing value 3 turns on
    // indexes 0, 1 and 2, which must be the labels of stars 1 to 3.
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        // The label must come directly after its input, because the focus style uses the
        // adjacent-sibling selector. For i = 1 this gives id star1, value 1 and the spoken label
        // "1 star"; for i = 2 it gives star2, 2 and "2 stars". The aria-label is needed since the
        // visible text is the same star character for all five.
        stars += "<input type=\"radio\" name=\"stars\" id=\"star" + n + "\" value=\"" + n +
                 "\" required><label for=\"star" + n + "\" aria-label=\"" + n +
                 (i == 1 ? " star" : " stars") + "\">&#9733;</label>\n";
    }
    // novalidate stops the browser from blocking a submit without a chosen star, so the submit
    // handler runs and shows its own message in rate-status. The script reads the text through the
    // field name "text" and removes fields by tag and id after success, but leaves rate-status in
    // place to show the thanks. The length limit comes from Reviews, so the form follows when that
    // constant changes.
    return "<section class=\"rate\" aria-labelledby=\"rate-title\">\n<h2 id=\"rate-title\">Rate this "
           "game</h2>\n"
           "<form id=\"rate\" novalidate>\n<fieldset class=\"stars\"><legend>Your rating</legend>\n" +
           stars +
           "</fieldset>\n<label for=\"review-text\">Your review (optional)</label>\n"
           "<textarea id=\"review-text\" name=\"text\" rows=\"3\" maxlength=\"" +
           std::to_string(Reviews::kMaxTextCharacters) +
           "\"></textarea>\n"
           "<button id=\"send\" type=\"submit\">SEND RATING</button>\n"
           "<p id=\"rate-status\" role=\"status\"></p>\n</form>\n</section>\n";
}

// Makes text fit for both element content and quoted attribute values, which is why both kinds of
// quote are replaced. For example, a<b & "c" becomes a&lt;b &amp; &quot;c&quot;. It works in one
// pass over the input, so the ampersands it writes are not escaped again.
std::string escapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                // Bytes of multi-byte UTF-8 characters never equal one of the ASCII characters
                // above, so they arrive here and are copied unchanged.
                out.push_back(c);
        }
    }
    return out;
}

// The title is escaped here, but the body is inserted as it stands, because it carries markup; a
// caller must escape each value it puts into the body. With storeScript set, the script is linked
// with defer, so it runs after the document is parsed and finds the elements it looks up.
Response page(int status, const std::string& title, const std::string& body, bool storeScript = false) {
    Response response;
    response.status = status;
    response.body =
            "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
            escapeHtml(title) +
            "</title>\n<link rel=\"icon\" type=\"image/png\" href=\"/icon-192.png\">\n"
            "<link rel=\"stylesheet\" href=\"/pages/page.css\">\n" +
            (storeScript ? "<script src=\"/pages/store.js\" defer></script>\n" : "") +
            "</head>\n<body>\n<main>\n" + body + "</main>\n</body>\n</html>\n";
    response.set("Content-Type", "text/html; charset=utf-8");
    // The pages show values from the current configuration, such as the version, so the browser
    // must not keep a copy that could show an old one.
    response.set("Cache-Control", "no-store");
    return response;
}

// Shared by the stylesheet and the script; text must be a null-terminated string, since the body
// is copied up to its terminator.
Response asset(const Request& request, const char* type, const char* text) {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    Response response;
    response.body = text;
    response.set("Content-Type", type);
    // Unlike no-store on the pages, this lets the browser keep the file but makes it ask the
    // server before using it again, so a new build's script is not paired with old markup.
    response.set("Cache-Control", "no-cache");
    return response;
}

}  // namespace

// Answers for the one app this server is configured for; a request with any other id, or with
// none, gets a 404 page that links back to the game.
Response Pages::store(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    // Holding the pointer for the whole call keeps the settings alive and makes the id check, the
    // name and the shown id come from the same settings object.
    std::shared_ptr<const AppSettings> settings = config_->settings();
    std::optional<std::string> id = queryValue(request, "id");
    if (!id || *id != settings->appId)
        return page(404, "Not found", "<h1>App not found</h1>\n<p><a href=\"/\">Open the game</a></p>\n");
    std::string name = escapeHtml(settings->appName);
    // The version in the ad record wins; the version of this build is shown only when the record
    // has none.
    std::string version = escapeHtml(config_->adRecord()->version.value_or(kBuildVersion));
    // The title is passed unescaped because page() escapes it, while the body uses the escaped
    // copies. The final true links the script that the update button and the rating form depend
    // on.
    return page(200, settings->appName,
                "<div class=\"app\"><img src=\"/icon-192.png\" alt=\"\">\n<div><h1>" + name +
                        "</h1>\n<p class=\"meta\">Version <span id=\"version\">" + version +
                        "</span></p>\n<p class=\"meta\">" + escapeHtml(settings->appId) +
                        "</p></div></div>\n"
                        "<p>Drag across matching numbers to merge them into bigger ones.</p>\n"
                        "<button id=\"update\" type=\"button\">UPDATE</button>\n"
                        "<p id=\"status\" role=\"status\"></p>\n" +
                        ratingSection() + "<p><a href=\"/privacy\">Privacy policy</a></p>\n",
                true);
}

// Only the app name varies; the rest is fixed text describing what the game and server keep. It
// has to be changed along with the code it describes: for instance, the statement that moves are
// kept for daily games matches the storage code, which saves events for the "daily" board and an
// empty string for others.
Response Pages::privacy(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    std::string name = escapeHtml(config_->settings()->appName);
    return page(
            200, name + " privacy",
            "<h1>" + name +
                    " privacy</h1>\n"
                    "<h2>On your device</h2>\n"
                    "<p>The game keeps these in your browser's storage for this site, and sends none of them "
                    "to "
                    "the server:</p>\n<ul>\n"
                    "<li>your saved game (the board and its score) and your best score</li>\n"
                    "<li>your coins, your badges and the number of free undos left</li>\n"
                    "<li>a counter of breaks in play, which decides when you are asked for a review</li>\n"
                    "<li>the theme you chose and which themes you unlocked</li>\n"
                    "<li>the sound, music and vibration switches</li>\n"
                    "<li>whether you have played the tutorial</li>\n"
                    "<li>your answer to the consent question</li>\n"
                    "<li>the push identifier this server gave the game</li>\n"
                    "<li>the record of the game in progress (its moves), a random device id made once, the "
                    "name you gave the leader board, and the finished games waiting to be sent to it</li>\n"
                    "</ul>\n"
                    "<p>Only the last three are sent: each finished game's record goes to the leader board "
                    "with the device id and the name.</p>\n"
                    "<p>The browser also keeps a copy of the game's files, so that the game starts without a "
                    "network. Clearing this site's data in your browser removes all of it.</p>\n"
                    "<h2>On the server</h2>\n"
                    "<p>The ads are the game's own promotions, served by this server; no other ad network is "
                    "involved and no cookies are set. The server's database holds:</p>\n<ul>\n"
                    "<li>for each ad unit and day, how many times its ads were shown and how many times "
                    "they were clicked: counts only, not who</li>\n"
                    "<li>the reviews sent from the game: their stars and text, and when they arrived</li>\n"
                    "<li>push registrations: the identifier handed out, the service name and when; the token "
                    "the game sends is not kept</li>\n"
                    "<li>the leader board: names, scores and device ids only. The server plays each game "
                    "record again to find its score and keeps the score, the largest number and the day; "
                    "of a daily game it also keeps the moves, to tell a continued game from a new one. The "
                    "device id is never shown to other players</li>\n</ul>\n"
                    "<p>No IP addresses are stored in the database, and nothing in it links a review "
                    "or an ad count to a device. To hold back floods, the server counts in memory how many "
                    "reviews, registrations, scores and ad events each address sent today; these counts are "
                    "never "
                    "written to disk and go when the server stops.</p>\n"
                    "<p>The server also writes one line per request to its error output, such as "
                    "<code>GET /api/ad-config 200</code>: the method, the path without its query and the "
                    "status; no address and no time. The server does not save these lines itself; whoever "
                    "runs "
                    "it may keep them.</p>\n"
                    "<p><a href=\"/\">Back to the game</a></p>\n");
}

Response Pages::style(const Request& request) const {
    return asset(request, "text/css; charset=utf-8", kStyle);
}

// The charset is stated so that the script's text is decoded as UTF-8 whatever the browser would
// otherwise assume.
Response Pages::storeScript(const Request& request) const {
    return asset(request, "text/javascript; charset=utf-8", kStoreScript);
}

}  // namespace qb::server
