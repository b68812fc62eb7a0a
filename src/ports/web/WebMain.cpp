// The web app's entry points: services set-up at start, one engine frame per animation frame (the
// page's loop calls qb_frame and stops calling it while hidden), screen size and visibility reports.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/Screen.hpp"
#include "ports/web/AccessLayer.hpp"
#include "ports/web/CanvasRenderer.hpp"
#include "ports/web/FetchHttp.hpp"
#include "ports/web/LocalStorageStore.hpp"
#include "ports/web/StateReports.hpp"
#include "ports/web/WebAds.hpp"
#include "ports/web/WebAudio.hpp"
#include "ports/web/WebConsent.hpp"
#include "ports/web/WebHaptics.hpp"
#include "ports/web/WebPush.hpp"
#include "ports/web/WebReview.hpp"
#include "ports/web/WebShare.hpp"
#include "scenes/App.hpp"

// clang-format off
// The debug log's error level carries diagnostics (a fetched document, an ad that did not load), not
// faults of the page: it goes to the console as a warning, so that console errors stay the page's own.
EM_JS(void, qb_js_log, (int error, const char* line), {
    (error ? console.warn : console.log)(UTF8ToString(line));
});
EM_JS(void, qb_js_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// The page's "?scene=" parameter ("" without one); the caller frees the text.
EM_JS(char*, qb_js_page_scene, (), {
    const name = new URLSearchParams(location.search).get("scene") || "";
    const size = lengthBytesUTF8(name) + 1;
    const text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});
EM_JS(char*, qb_js_origin, (), {
    const origin = location.origin;
    const size = lengthBytesUTF8(origin) + 1;
    const ptr = _malloc(size);
    stringToUTF8(origin, ptr, size);
    return ptr;
});
// A page opened with ?log writes the debug log in any build (support, QA and the browser tests).
EM_JS(int, qb_js_page_log, (), {
    return new URLSearchParams(window.location.search).has("log") ? 1 : 0;
});
// The makers' testing keys act only on a page opened with ?dev.
EM_JS(int, qb_js_developer_keys, (), {
    return new URLSearchParams(window.location.search).has("dev") ? 1 : 0;
});
// clang-format on

namespace qb::web {
namespace {

struct WebApp {
    LocalStorageStore store;
    WebHaptics haptics;
    CanvasRenderer renderer;
    double lastFrameMs = -1;  // negative: the next frame is the first after a start or a pause
};
WebApp* app = nullptr;

// A frame longer than this (a stalled tab, a debugger stop) counts as this long.
constexpr double kMaxFrameSeconds = 0.1;
constexpr double kFirstFrameSeconds = 1.0 / 60;

// The app's first scene, or the scene the page's "?scene=" names (a way in for testing and QA).
int startScene() {
    char* text = qb_js_page_scene();
    std::string name = text;
    free(text);
    if (name.empty()) return 0;
    const int index = Engine::get().sceneIndex(name);
    if (index < 0) debug::logError("Unknown scene in the page address: " + name);
    return index < 0 ? 0 : index;
}

}  // namespace
}  // namespace qb::web

using qb::web::app;

extern "C" {

EMSCRIPTEN_KEEPALIVE void qb_start(float width, float height, float dpr) {
    qb::screen::setSize(width, height, dpr);
    app = new qb::web::WebApp;
    qb::debug::setSink([](qb::LogLevel level, const std::string& line) {
        bool error = level == qb::LogLevel::Error;
        qb_js_log(error ? 1 : 0, line.c_str());
        qb::web::state_reports::logLine(error, line);
    });
    qb::Services& s = qb::services();
    s.prefs = &app->store;
    s.http = &qb::web::fetchHttp();
    s.haptics = &app->haptics;
    s.openUrl = [](const std::string& url) { qb_js_open_url(url.c_str()); };
    s.ads = &qb::web::webAds();
    s.review = &qb::web::webReview();
    s.consent = &qb::web::webConsent();
    s.push = &qb::web::webPush();
    s.share = &qb::web::webShare();
    char* origin = qb_js_origin();
    s.serverOrigin = origin;
    free(origin);
#ifdef NDEBUG
    // The shipped build keeps the console quiet unless its address asks for the log.
    s.debugLog = qb_js_page_log() != 0;
#endif
    app->store.load();

    quibrant::resetProcessState();
    quibrant::setDeveloperKeys(qb_js_developer_keys() != 0);
    // The page has no automation driver: the control actions stay unregistered (and out of the wasm).
    quibrant::registerScenes();
    qb::Engine::get().loadScene(qb::web::startScene());
}

/// Runs one engine frame at the page's clock `nowMs` and draws it if it looks different; returns 1 when
/// it drew.
EMSCRIPTEN_KEEPALIVE int qb_frame(double nowMs) {
    double dt = app->lastFrameMs < 0 ? qb::web::kFirstFrameSeconds : (nowMs - app->lastFrameMs) / 1000;
    app->lastFrameMs = nowMs;
    qb::Engine::get().tick(std::clamp(dt, 0.0, qb::web::kMaxFrameSeconds));
    qb::web::web_audio::flush();
    const bool drew = app->renderer.renderFrame();
    qb::web::access_layer::update(drew);
    return drew ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qb_resize(float width, float height, float dpr) {
    qb::screen::setSize(width, height, dpr);
}

/// The page was hidden (1) or shown again (0): the app's pause and resume.
EMSCRIPTEN_KEEPALIVE void qb_visibility(int hidden) {
    qb::Engine::get().reportPause(hidden != 0);
    app->lastFrameMs = -1;  // the hidden time is no frame time
    if (!hidden) app->renderer.invalidate();
}

/// The system's "reduce motion" setting, at start and whenever it changes (1: less motion).
EMSCRIPTEN_KEEPALIVE void qb_reduced_motion(int reduced) { qb::screen::setReducedMotion(reduced != 0); }

/// Draws the next frame even if the list is unchanged (the page's fonts arrived).
EMSCRIPTEN_KEEPALIVE void qb_invalidate() { app->renderer.invalidate(); }

}  // extern "C"
