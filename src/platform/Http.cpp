/*
 * Starts a request when a routine awaits it, and parks the routine on a condition that turns true
 * once the shared state is done.
 */
#include "platform/Http.hpp"

#include "platform/Platform.hpp"

namespace qb {

void HttpGet::await_suspend(coro::coroutine_handle<>) {
    // The callbacks hold their own reference, so the state outlives this awaiter if the answer
    // comes later.
    auto st = state;
    detail::setWait(detail::WaitKind::Condition, 0, [st] { return st->done; });
    traffic::noteRequest(url);
    HttpClient* client = services().http;
    if (!client) {
        // Without a client the wait must still end, so the failure is stored as a finished
        // response.
        st->response.error = "no HTTP client";
        st->done = true;
        return;
    }
    client->get(url, timeoutSeconds, maxBytes, [st](HttpResponse r) {
        st->response = std::move(r);
        st->done = true;
    });
}

void HttpSend::await_suspend(coro::coroutine_handle<>) {
    auto st = state;
    detail::setWait(detail::WaitKind::Condition, 0, [st] { return st->done; });
    HttpClient* client = services().http;
    if (!client) {
        st->response.error = "no HTTP client";
        st->done = true;
        return;
    }
    client->send(request, [st](HttpResponse r) {
        st->response = std::move(r);
        st->done = true;
    });
}

}  // namespace qb
