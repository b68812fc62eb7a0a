/*
 * Makes validators for files and compares them with what a client sends back. entityTag builds the
 * quoted tag from size, time and encoding, and noneMatchHits walks the comma-separated list,
 * dropping a weak prefix on both sides before comparing.
 */
#include "EntityTag.hpp"

#include <cstdio>

namespace qb::server {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string_view withoutWeakPrefix(std::string_view tag) {
    if (tag.size() >= 2 && tag[0] == 'W' && tag[1] == '/') tag.remove_prefix(2);
    return tag;
}

}  // namespace

std::string entityTag(std::uint64_t size, std::int64_t mtimeNanoseconds, bool gzip) {
    char buffer[64];
    // Size 4096 and time 255 give "1000-ff", or "1000-ff-gz" for gzip, quotes included. Two
    // 16-digit numbers with the extras take 38 characters, so the buffer has room.
    std::snprintf(buffer, sizeof buffer, "\"%llx-%llx%s\"", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(mtimeNanoseconds), gzip ? "-gz" : "");
    return buffer;
}

bool noneMatchHits(std::string_view ifNoneMatch, std::string_view tag) {
    std::string_view wanted = withoutWeakPrefix(tag);
    std::string_view rest = ifNoneMatch;
    while (true) {
        std::size_t comma = rest.find(',');
        std::string_view item = trim(rest.substr(0, comma));
        // Empty items, from an empty header or a doubled comma, are skipped and match nothing.
        if (item == "*" || (!item.empty() && withoutWeakPrefix(item) == wanted)) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

}  // namespace qb::server
