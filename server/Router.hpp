#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Request.hpp"
#include "Response.hpp"

namespace qb::server {

using Handler = std::function<Response(const Request&)>;

// Sends a request to the handler registered for its exact path (JSON endpoints), or to the
// fallback (the static files). Each handler checks its own methods.
class Router {
public:
    explicit Router(Handler fallback) : fallback_(std::move(fallback)) {}

    // The path is matched as sent, e.g. "/api/config"; a later add for the same path wins.
    void add(std::string path, Handler handler);

    Response dispatch(const Request& request) const;

private:
    std::vector<std::pair<std::string, Handler>> routes_;
    Handler fallback_;
};

}  // namespace qb::server
