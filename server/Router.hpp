#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Request.hpp"
#include "Response.hpp"

namespace qb::server {

using Handler = std::function<Response(const Request&)>;
// Called once with the answer, from any thread.
using Reply = std::function<void(Response)>;
// A handler that answers later, e.g. once its database work has run on another thread; it must
// call reply exactly once, now or later, and must not keep a reference to the request.
using DeferredHandler = std::function<void(const Request& request, Reply reply)>;

// Sends a request to the handler registered for its exact path (JSON endpoints), or to the
// fallback (the static files). Each handler checks its own methods.
class Router {
public:
    explicit Router(Handler fallback) : fallback_(std::move(fallback)) {}

    // The path is matched as sent, e.g. "/api/config"; a later add for the same path wins.
    void add(std::string path, Handler handler);
    void addDeferred(std::string path, DeferredHandler handler);

    // The answer now, or nothing when a deferred handler will give it to `later`.
    std::optional<Response> dispatch(const Request& request, const Reply& later) const;
    // The answer, waiting for a deferred one: for callers off the server's thread, such as tests.
    Response dispatch(const Request& request) const;

private:
    struct Route {
        std::string path;
        Handler handler;  // one of the two is set
        DeferredHandler deferred;
    };
    Route& route(std::string path);

    std::vector<Route> routes_;
    Handler fallback_;
};

}  // namespace qb::server
