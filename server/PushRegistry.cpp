/*
 * Answers a push registration by checking the request, drawing a random identifier, storing it and
 * only then returning it. A refused request therefore never reaches the store.
 */
#include "PushRegistry.hpp"

#include <random>

#include "JsonApi.hpp"

namespace qb::server {

std::string PushRegistry::newIdentifier() {
    // random_device reads the kernel's generator: identifiers cannot be guessed from earlier ones.
    std::random_device source;
    std::string id;
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) {
        // The dashes go in before digits 8, 12, 16 and 20, which makes 36 characters in all.
        if (i == 8 || i == 12 || i == 16 || i == 20) id.push_back('-');
        id.push_back(digits[source() & 0xf]);
    }
    return id;
}

Response PushRegistry::operator()(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, true)) return std::move(*refused);
    std::optional<nlohmann::json> body = objectBody(request, kMaxBodyBytes);
    if (!body) return jsonError(400, "the body must be a JSON object of at most 1 KiB");
    auto service = body->find("service");
    // A service that is not a string compares unequal and gets the same 400.
    if (service == body->end() || *service != kService) return jsonError(400, "service must be house-push");
    if (auto token = body->find("token"); token != body->end() && !token->is_string())
        return jsonError(400, "token must be a string");
    std::string id = newIdentifier();
    // When storing fails the identifier is dropped, so no client holds one that was not recorded.
    if (!store_->addPushRegistration(id, kService)) return jsonError(503, "cannot register now");
    return jsonResponse(200, {{"id", id}});
}

}  // namespace qb::server
