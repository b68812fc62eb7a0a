#pragma once
// HTTP GET with a time-out and a response-size limit, awaitable from a timed routine:
//   HttpResponse r = co_await HttpGet{url, 10.0, 64 * 1024};
// and a request with a method, headers and a body (a JSON POST) through HttpSend.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Function.hpp"
#include "platform/Routine.hpp"

namespace qb {

struct HttpResponse {
    bool ok = false;  ///< the request completed with a 2xx status within its limits
    int status = 0;
    std::string body;
    std::string error;  ///< why it failed: "timeout", "too large", a network error...
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  ///< sent as it stands; give its Content-Type in `headers`
    double timeoutSeconds = 10;
    size_t maxBytes = 256 * 1024;  ///< of the answer
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// `done` runs exactly once, on the main thread, on a later frame.
    virtual void get(const std::string& url, double timeoutSeconds, size_t maxBytes,
                     qb::Function<void(HttpResponse)> done) = 0;
    /// The same for any request: a method, headers and a body.
    virtual void send(const HttpRequest& request, qb::Function<void(HttpResponse)> done) = 0;
};

struct HttpGet {
    // A constructor rather than an aggregate: g++ 12 destroys a brace-initialised aggregate temporary
    // twice when it is awaited directly (`co_await HttpGet{...}`).
    explicit HttpGet(std::string u, double timeout = 10, size_t limit = 256 * 1024)
        : url(std::move(u)), timeoutSeconds(timeout), maxBytes(limit) {}

    std::string url;
    double timeoutSeconds;
    size_t maxBytes;

    struct State {
        bool done = false;
        HttpResponse response;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>);
    HttpResponse await_resume() const { return state->response; }
};

struct HttpSend {
    explicit HttpSend(HttpRequest r) : request(std::move(r)) {}

    HttpRequest request;
    std::shared_ptr<HttpGet::State> state = std::make_shared<HttpGet::State>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>);
    HttpResponse await_resume() const { return state->response; }
};

}  // namespace qb
