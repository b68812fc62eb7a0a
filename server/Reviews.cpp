#include "Reviews.hpp"

#include "JsonApi.hpp"

namespace qb::server {

Response Reviews::operator()(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, true)) return std::move(*refused);
    std::optional<nlohmann::json> body = objectBody(request, kMaxBodyBytes);
    if (!body) return jsonError(400, "the body must be a JSON object of at most 4 KiB");
    auto stars = body->find("stars");
    // 3.0, "3" and true are refused: only a whole JSON number counts.
    if (stars == body->end() || !stars->is_number_integer() || *stars < 1 || *stars > 5)
        return jsonError(400, "stars must be a whole number from 1 to 5");
    std::string text;
    if (auto found = body->find("text"); found != body->end()) {
        if (!found->is_string()) return jsonError(400, "text must be a string");
        text = firstCharacters(found->get<std::string>(), kMaxTextCharacters);
        // PostgreSQL's text type cannot hold a NUL, so one would store on SQLite and fail on it.
        if (text.find('\0') != std::string::npos) return jsonError(400, "text must not hold a NUL character");
    }
    if (!store_->addReview(stars->get<int>(), text)) return jsonError(503, "cannot store the review now");
    return jsonResponse(201, {{"ok", true}});
}

}  // namespace qb::server
