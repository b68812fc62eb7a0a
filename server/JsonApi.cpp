/*
 * Shared helpers for JSON endpoints: they screen a request's method, body and query values, and
 * shape the answer. Errors are built through the same path as successes, so both carry the same
 * headers.
 */
#include "JsonApi.hpp"

#include "RequestPath.hpp"

namespace qb::server {
Response jsonResponse(int status, const nlohmann::ordered_json& document) {
    Response response;
    response.status = status;
    // dump() throws on a string that is not valid UTF-8, so client text must be checked before it
    // gets here.
    response.body = document.dump();
    response.set("Content-Type", "application/json; charset=utf-8");
    response.set("Cache-Control", "no-store");
    return response;
}

Response jsonError(int status, std::string_view message) {
    return jsonResponse(status, nlohmann::ordered_json{{"error", std::string(message)}});
}

std::optional<Response> refuseMethod(const Request& request, bool takesPost) {
    bool allowed = takesPost ? request.method == "POST" : request.method == "GET" || request.method == "HEAD";
    if (allowed) return std::nullopt;
    Response response = jsonError(405, "method not allowed");
    response.set("Allow", takesPost ? "POST" : "GET, HEAD");
    return response;
}

std::optional<nlohmann::json> objectBody(const Request& request, std::size_t maxBytes) {
    // Size is checked before parsing, so an oversized body costs no parse; too large, malformed
    // and non-object all give the same nullopt.
    if (request.body.size() > maxBytes) return std::nullopt;
    nlohmann::json parsed = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::optional<std::string> queryValue(const Request& request, std::string_view name) {
    // With a repeated name, the first one wins.
    for (const auto& [key, value] : request.arguments)
        if (key == name) return percentDecode(value);
    return std::nullopt;
}

std::string linkOnThisServer(std::string_view link, const std::optional<std::string>& base) {
    // "//host/x" starts with a slash but names another host, so it stays unchanged.
    bool path = link.size() >= 1 && link[0] == '/' && (link.size() == 1 || link[1] != '/');
    if (!path || !base) return std::string(link);
    return *base + std::string(link);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes look like 10xxxxxx; skipping them counts code points.
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80) ++count;
    return count;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
            // Cuts only where a character starts: "aéb" with count 2 stops at byte 3, keeping both
            // bytes of é.
            if (seen == count) return std::string(text.substr(0, i));
            ++seen;
        }
    }
    return std::string(text);
}

}  // namespace qb::server
