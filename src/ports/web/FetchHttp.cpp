/*
 * Carries HTTP requests from the engine to the page's script and brings the answers back. Each
 * request stores its callback under a fresh id and passes that id to the page. The page answers
 * through qb_http_done, which builds the response and has the callback with that id posted to the
 * main thread.
 */
#include "ports/web/FetchHttp.hpp"

#include <emscripten.h>

#include "platform/Function.hpp"
#include "platform/Platform.hpp"

// clang-format off
EM_JS(void, qb_js_fetch, (int id, const char* url, double timeoutMs, double maxBytes), {
    Module.qbWeb.fetch(id, UTF8ToString(url), timeoutMs, maxBytes);
});
EM_JS(void, qb_js_send, (int id, const char* method, const char* url, const char* headers, const char* body,
                         double timeoutMs, double maxBytes), {
    Module.qbWeb.send(id, UTF8ToString(method), UTF8ToString(url), UTF8ToString(headers), UTF8ToString(body),
                      timeoutMs, maxBytes);
});
// clang-format on

namespace qb::web {

FetchHttp& fetchHttp() {
    static FetchHttp http;
    return http;
}

void FetchHttp::get(const std::string& url, double timeoutSeconds, size_t maxBytes,
                    qb::Function<void(HttpResponse)> done) {
    int id = nextId_++;
    // Stored before the page is called, so an answer finds its callback however soon it comes.
    pending_[id] = std::move(done);
    qb_js_fetch(id, url.c_str(), timeoutSeconds * 1000, static_cast<double>(maxBytes));
}

void FetchHttp::send(const HttpRequest& request, qb::Function<void(HttpResponse)> done) {
    int id = nextId_++;
    pending_[id] = std::move(done);
    // Names and values as lines "name: value": the page splits them at the first colon.
    std::string headers;
    for (auto& [name, value] : request.headers) headers += name + ": " + value + "\n";
    qb_js_send(id, request.method.c_str(), request.url.c_str(), headers.c_str(), request.body.c_str(),
               request.timeoutSeconds * 1000, static_cast<double>(request.maxBytes));
}

void FetchHttp::complete(int id, HttpResponse response) {
    auto it = pending_.find(id);
    // An id that is unknown or already answered is dropped, so a callback is posted at most once.
    if (it == pending_.end()) return;
    auto done = std::move(it->second);
    pending_.erase(it);
    main_thread::post([done = std::move(done), r = std::move(response)]() mutable { done(std::move(r)); });
}

}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE void qb_http_done(int id, int status, const char* body, int bodyLength,
                                                  const char* error) {
    qb::HttpResponse r;
    r.status = status;
    r.error = error ? error : "";
    // An error text outweighs the status: 204 without one is ok, 200 with one is not, nor is 304.
    r.ok = r.error.empty() && status >= 200 && status < 300;
    // Copied by length, so zero bytes inside the body survive.
    if (body && bodyLength > 0) r.body.assign(body, static_cast<size_t>(bodyLength));
    qb::web::fetchHttp().complete(id, std::move(r));
}
