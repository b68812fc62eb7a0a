/*
 * Hands review requests and launches to the page and matches its answers to the waiting callbacks.
 * Both kinds draw ids from one counter and wait in one map, so qb_review_done can end either with
 * the id alone.
 */
#include "ports/web/WebReview.hpp"

#include <emscripten.h>

#include "platform/Function.hpp"
#include "platform/Platform.hpp"

// clang-format off
EM_JS(void, qb_js_review_request, (int id, const char* appId), {
    Module.qbWeb.review.request(id, UTF8ToString(appId));
});
EM_JS(void, qb_js_review_launch, (int id), { Module.qbWeb.review.launch(id); });
// clang-format on

namespace qb::web {

WebReview& webReview() {
    static WebReview review;
    return review;
}

void WebReview::requestReviewFlow(qb::Function<void(int, const std::string&)> done) {
    int id = nextId_++;
    // Stored before the page is called: an answer arriving during that call would otherwise find
    // no entry and be dropped.
    pending_[id] = std::move(done);
    qb_js_review_request(id, application::identifier().c_str());
}

void WebReview::launchReviewFlow(const std::string&, qb::Function<void(int)> done) {
    int id = nextId_++;
    // Wrapped to fit the map's two-argument signature; the ticket in a launch's answer is ignored.
    pending_[id] = [done = std::move(done)](int error, const std::string&) { done(error); };
    qb_js_review_launch(id);
}

std::string WebReview::errorName(int error) const {
    switch (error) {
        case kNoError:
            return "NoError";
        case kServiceUnreachable:
            return "ErrorServiceUnreachable";
        case kRequestFailed:
            return "ErrorRequestFailed";
        default:
            return "ErrorUnknown";
    }
}

void WebReview::complete(int id, int error, const std::string& ticket) {
    auto it = pending_.find(id);
    // An id that is unknown or already answered does nothing.
    if (it == pending_.end()) return;
    auto done = std::move(it->second);
    pending_.erase(it);
    main_thread::post([done = std::move(done), error, ticket] { done(error, ticket); });
}

}  // namespace qb::web

extern "C" EMSCRIPTEN_KEEPALIVE void qb_review_done(int id, int error, const char* ticket) {
    qb::web::webReview().complete(id, error, ticket ? ticket : "");
}
