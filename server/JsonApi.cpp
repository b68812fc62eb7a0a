#include "JsonApi.hpp"

#include <cctype>

#include "RequestPath.hpp"

namespace qb::server {
namespace {

bool plainHost(std::string_view host) {
    if (host.empty() || host.size() > 255) return false;
    std::size_t portStart = std::string_view::npos;
    if (host.front() == '[') {
        std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        if (close + 1 < host.size() && host[close + 1] != ':') return false;
        portStart = close + 1 < host.size() ? close + 2 : std::string_view::npos;
        if (close + 1 < host.size() && portStart >= host.size()) return false;
    } else {
        std::size_t colon = host.find(':');
        std::string_view name = host.substr(0, colon);
        if (name.empty()) return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
        if (colon != std::string_view::npos) {
            portStart = colon + 1;
            if (portStart >= host.size()) return false;
        }
    }
    if (portStart != std::string_view::npos) {
        std::string_view port = host.substr(portStart);
        if (port.size() > 5) return false;
        for (char c : port)
            if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

Response jsonResponse(int status, const nlohmann::ordered_json& document) {
    Response response;
    response.status = status;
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
    if (request.body.size() > maxBytes) return std::nullopt;
    nlohmann::json parsed = nlohmann::json::parse(request.body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

std::optional<std::string> queryValue(const Request& request, std::string_view name) {
    for (const auto& [key, value] : request.arguments)
        if (key == name) return percentDecode(value);
    return std::nullopt;
}

std::string linkOnThisServer(std::string_view link, const Request& request) {
    bool path = link.size() >= 1 && link[0] == '/' && (link.size() == 1 || link[1] != '/');
    std::optional<std::string_view> host = request.header("host");
    if (!path || !host || !plainHost(*host)) return std::string(link);
    return "http://" + std::string(*host) + std::string(link);
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xc0) != 0x80) ++count;
    return count;
}

std::string firstCharacters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
            if (seen == count) return std::string(text.substr(0, i));
            ++seen;
        }
    }
    return std::string(text);
}

}  // namespace qb::server
