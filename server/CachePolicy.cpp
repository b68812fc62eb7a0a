/*
 * Picks a Cache-Control value from the file name alone, without looking at the file.
 * cacheControlFor asks isHashedName, which cuts off the folders and tests each part between the
 * first and last dot with isHexRun.
 */
#include "CachePolicy.hpp"

#include <cctype>

namespace qb::server {
namespace {

bool isHexRun(std::string_view part) {
    if (part.size() < 8) return false;
    for (char c : part)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

bool isHashedName(std::string_view fileName) {
    std::size_t slash = fileName.rfind('/');
    std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    std::size_t first = base.find('.');
    std::size_t last = base.rfind('.');
    // Needs two different dots and a non-empty first part: "app.js" and ".env.3f9a1c2b.js" both
    // stop here.
    if (first == std::string_view::npos || first == last || first == 0) return false;
    // Walk the middle parts between the first and the last dot.
    std::string_view middle = base.substr(first + 1, last - first - 1);
    while (!middle.empty()) {
        std::size_t dot = middle.find('.');
        // With no dot left, substr takes the whole rest. "app.min.3f9a1c2b.js" tests "min", then
        // "3f9a1c2b".
        if (isHexRun(middle.substr(0, dot))) return true;
        if (dot == std::string_view::npos) break;
        middle.remove_prefix(dot + 1);
    }
    return false;
}

std::string_view cacheControlFor(std::string_view fileName) {
    return isHashedName(fileName) ? kCacheImmutable : kCacheRevalidate;
}

}  // namespace qb::server
