#pragma once
// HTTP GET through the browser's fetch, with an AbortController time-out and a cap on the body's size.
// The completion is handed to the main-thread dispatcher, so it runs at the start of a later frame.
#include <functional>

#include "platform/Function.hpp"
#include "platform/Http.hpp"
#include "ports/web/IdMap.hpp"

namespace qb::web {

class FetchHttp : public HttpClient {
public:
    void get(const std::string& url, double timeoutSeconds, size_t maxBytes,
             qb::Function<void(HttpResponse)> done) override;
    void send(const HttpRequest& request, qb::Function<void(HttpResponse)> done) override;
    /// Called by the page when a request ends.
    void complete(int id, HttpResponse response);

private:
    int nextId_ = 1;
    IdMap<qb::Function<void(HttpResponse)>> pending_;
};

FetchHttp& fetchHttp();

}  // namespace qb::web
