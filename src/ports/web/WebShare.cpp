/*
 * Passes a share to the page under a fresh id and keeps the callback in `pending_` until
 * qb_share_done brings that id back. The entry is removed on the first answer, so a repeated one
 * is ignored.
 */
#include "ports/web/WebShare.hpp"

#include <emscripten.h>

#include "platform/Function.hpp"
#include "platform/Platform.hpp"

// clang-format off
EM_JS(void, qb_js_share, (int id, const char* subject, const char* text, const char* url), {
    Module.qbWeb.share(id, UTF8ToString(subject), UTF8ToString(text), UTF8ToString(url));
});
// clang-format on

namespace qb::web {

WebShare& webShare() {
    static WebShare share;
    return share;
}

void WebShare::share(const std::string& subject, const std::string& text, const std::string& url,
                     qb::Function<void(const std::string&, const std::string&)> done) {
    int id = nextId_++;
    pending_[id] = std::move(done);
    qb_js_share(id, subject.c_str(), text.c_str(), url.c_str());
}

void WebShare::complete(int id, const std::string& result, const std::string& app) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    auto done = std::move(it->second);
    pending_.erase(it);
    // An empty callback is allowed; its answer only clears the entry.
    if (done) main_thread::post([done = std::move(done), result, app] { done(result, app); });
}

}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE void qb_share_done(int id, const char* result, const char* app) {
    // A null from the page becomes empty text, as std::string cannot be built from a null pointer.
    qb::web::webShare().complete(id, result ? result : "", app ? app : "");
}
