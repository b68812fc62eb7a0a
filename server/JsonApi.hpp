#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "Request.hpp"
#include "Response.hpp"

namespace qb::server {

// Helpers shared by the JSON endpoints of the online side.

// A JSON answer that no cache keeps.
Response jsonResponse(int status, const nlohmann::ordered_json& document);
// {"error": message}
Response jsonError(int status, std::string_view message);

// 405 with Allow for a request whose method the endpoint does not take: GET and HEAD for a
// document, POST for an endpoint that takes a body.
std::optional<Response> refuseMethod(const Request& request, bool takesPost);

// The request body as a JSON object, or nothing when it is longer than maxBytes, not JSON (UTF-8
// checked) or not an object.
std::optional<nlohmann::json> objectBody(const Request& request, std::size_t maxBytes);

// The first query value of that name, percent-decoded; nothing when absent or badly escaped.
std::optional<std::string> queryValue(const Request& request, std::string_view name);

// A link written as a path of this server ("/store/...") made absolute from base (what
// PublicAddress::linkBase gives), so that a client which opens only http(s) addresses can open it.
// Anything else, and every link when there is no base, is kept as written.
std::string linkOnThisServer(std::string_view link, const std::optional<std::string>& base);

// A string's length in characters (UTF-8 code points), and its first `count` characters.
std::size_t characterCount(std::string_view text);
std::string firstCharacters(std::string_view text, std::size_t count);

}  // namespace qb::server
