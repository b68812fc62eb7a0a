/*
 * Maps a file name to a Content-Type by cutting off the folders, lowering the text after the last
 * dot and searching a fixed table in order. The returned views point at string literals, so they
 * stay valid.
 */
#include "ContentType.hpp"

#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace qb::server {
namespace {

// Keys must be in lower case, since the extension is lowered before the compare.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json; charset=utf-8"},
        {"webmanifest", "application/manifest+json; charset=utf-8"},
        {"wasm", "application/wasm"},
        {"svg", "image/svg+xml; charset=utf-8"},
        {"png", "image/png"},
        {"ico", "image/x-icon"},
        {"txt", "text/plain; charset=utf-8"},
        {"map", "application/json; charset=utf-8"},
}};

}  // namespace

std::string_view contentTypeFor(std::string_view fileName) {
    std::size_t slash = fileName.rfind('/');
    // Without this cut, a dot in a folder would count: "v1.2/readme" would get the extension
    // "2/readme".
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    std::size_t dot = base.rfind('.');
    // Covers both "readme" and "readme.", so the extension below has at least one character.
    if (dot == std::string_view::npos || dot + 1 == base.size()) return "application/octet-stream";
    std::string extension;
    // The cast matters: tolower is undefined for negative char values other than EOF.
    for (char c : base.substr(dot + 1))
        extension.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& [known, type] : kTypes)
        if (known == extension) return type;
    return "application/octet-stream";
}

}  // namespace qb::server
