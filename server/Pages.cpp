#include "Pages.hpp"

#include "AdConfig.hpp"
#include "JsonApi.hpp"

namespace qb::server {
namespace {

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
)js";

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
                out.push_back(c);
        }
    }
    return out;
}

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
    response.set("Cache-Control", "no-store");
    return response;
}

Response asset(const Request& request, const char* type, const char* text) {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    Response response;
    response.body = text;
    response.set("Content-Type", type);
    response.set("Cache-Control", "no-cache");
    return response;
}

}  // namespace

Response Pages::store(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    std::shared_ptr<const AppSettings> settings = config_->settings();
    std::optional<std::string> id = queryValue(request, "id");
    if (!id || *id != settings->appId)
        return page(404, "Not found", "<h1>App not found</h1>\n<p><a href=\"/\">Open the game</a></p>\n");
    std::string name = escapeHtml(settings->appName);
    std::string version = escapeHtml(config_->adRecord()->version.value_or(kBuildVersion));
    return page(200, settings->appName,
                "<div class=\"app\"><img src=\"/icon-192.png\" alt=\"\">\n<div><h1>" + name +
                        "</h1>\n<p class=\"meta\">Version <span id=\"version\">" + version +
                        "</span></p>\n<p class=\"meta\">" + escapeHtml(settings->appId) +
                        "</p></div></div>\n"
                        "<p>Drag across matching numbers to merge them into bigger ones.</p>\n"
                        "<button id=\"update\" type=\"button\">UPDATE</button>\n"
                        "<p id=\"status\" role=\"status\"></p>\n"
                        "<p><a href=\"/privacy\">Privacy policy</a></p>\n",
                true);
}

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
                    "<li>the push identifier this server gave the game</li>\n</ul>\n"
                    "<p>The browser also keeps a copy of the game's files, so that the game starts without a "
                    "network. Clearing this site's data in your browser removes all of it.</p>\n"
                    "<h2>On the server</h2>\n"
                    "<p>The ads are the game's own promotions, served by this server; no other ad network is "
                    "involved and no cookies are set. The server's database holds:</p>\n<ul>\n"
                    "<li>for each ad unit and day, how many times its ads were shown and how many times "
                    "they were clicked: counts only, not who</li>\n"
                    "<li>the reviews sent from the game: their stars and text, and when they arrived</li>\n"
                    "<li>push registrations: the identifier handed out, the service name and when; the token "
                    "the game sends is not kept</li>\n</ul>\n"
                    "<p>No IP addresses are stored in the database, and nothing in it links a review "
                    "or an ad count to a device. To hold back floods, the server counts in memory how many "
                    "reviews, registrations and ad events each address sent today; these counts are never "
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

Response Pages::storeScript(const Request& request) const {
    return asset(request, "text/javascript; charset=utf-8", kStoreScript);
}

}  // namespace qb::server
