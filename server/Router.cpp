/*
 * Looks up a request's exact path in a list of routes, each holding either an immediate or a
 * deferred handler, and falls back when none matches. The blocking dispatch is built on the other
 * one.
 */
#include "Router.hpp"

#include <future>
#include <memory>

namespace qb::server {

Router::Route& Router::route(std::string path) {
    // Reusing the entry makes a later add replace the earlier handler.
    for (Route& existing : routes_)
        if (existing.path == path) return existing;
    return routes_.emplace_back(Route{std::move(path), {}, {}});
}

void Router::add(std::string path, Handler handler) {
    Route& entry = route(std::move(path));
    entry.handler = std::move(handler);
    entry.deferred = nullptr;
}

void Router::addDeferred(std::string path, DeferredHandler handler) {
    Route& entry = route(std::move(path));
    entry.deferred = std::move(handler);
    entry.handler = nullptr;
}

std::optional<Response> Router::dispatch(const Request& request, const Reply& later) const {
    for (const Route& entry : routes_) {
        if (entry.path != request.path) continue;
        if (entry.handler) return entry.handler(request);
        entry.deferred(request, later);
        return std::nullopt;
    }
    return fallback_(request);
}

Response Router::dispatch(const Request& request) const {
    // Shared because std::function needs a copyable callable and a promise can only be moved.
    auto answer = std::make_shared<std::promise<Response>>();
    std::future<Response> future = answer->get_future();
    std::optional<Response> now =
            dispatch(request, [answer](Response response) { answer->set_value(std::move(response)); });
    // Blocks until the deferred handler replies.
    return now ? std::move(*now) : future.get();
}

}  // namespace qb::server
