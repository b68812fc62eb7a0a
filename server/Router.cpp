#include "Router.hpp"

namespace qb::server {

void Router::add(std::string path, Handler handler) {
    for (auto& route : routes_) {
        if (route.first == path) {
            route.second = std::move(handler);
            return;
        }
    }
    routes_.emplace_back(std::move(path), std::move(handler));
}

Response Router::dispatch(const Request& request) const {
    for (const auto& [path, handler] : routes_)
        if (path == request.path) return handler(request);
    return fallback_(request);
}

}  // namespace qb::server
