/*
 * Turns a raw request path into a relative name that cannot climb out of the served folder or name
 * a hidden file. sanitizeRequestPath checks the bytes, decodes once, splits into segments, checks
 * a second decoding and joins the segments again. isServableName applies the same byte and segment
 * rules to a name that is already decoded.
 */
#include "RequestPath.hpp"

#include <vector>

namespace qb::server {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool hasForbiddenByte(std::string_view path) {
    for (char c : path)
        if (c == '\0' || c == '\\') return true;
    return false;
}

// Splits on '/', dropping empty and "." segments; fails on ".." and on hidden names.
std::optional<std::vector<std::string_view>> safeSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // The <= allows one last empty segment after a trailing slash, which is then dropped. The
    // segments are views into path, so its text must outlive them.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment.front() == '.') return std::nullopt;  // "..", and hidden files such as .git or .env
        segments.push_back(segment);
    }
    return segments;
}

// Lenient mode keeps a malformed escape as literal text, the way a forgiving proxy would.
std::optional<std::string> decode(std::string_view encoded, bool lenient) {
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            out.push_back(encoded[i]);
            continue;
        }
        // Both digits must exist: "%4" at the end of the text counts as malformed, not as a read
        // past it.
        int hi = i + 2 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
        int lo = i + 2 < encoded.size() ? hexValue(encoded[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            if (!lenient) return std::nullopt;
            out.push_back('%');
            // Only the '%' is copied here; the characters after it take their own turn in the
            // loop.
            continue;
        }
        // "%2e" gives 2 * 16 + 14 = 46, the dot.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view encoded) { return decode(encoded, false); }

std::optional<std::string> sanitizeRequestPath(std::string_view rawPath) {
    if (rawPath.empty() || rawPath.front() != '/' || hasForbiddenByte(rawPath)) return std::nullopt;
    std::optional<std::string> decoded = percentDecode(rawPath);
    if (!decoded || hasForbiddenByte(*decoded)) return std::nullopt;
    std::optional<std::vector<std::string_view>> segments = safeSegments(*decoded);
    if (!segments) return std::nullopt;

    // The name served is the once-decoded one, but a second decode must not reveal traversal.
    std::optional<std::string> twice = decode(*decoded, true);
    // "/%252e%252e/x" decodes to "/%2e%2e/x", which passes the first check, and then to "/../x",
    // which is refused here. Lenient decoding always returns a value, so twice can be
    // dereferenced.
    if (hasForbiddenByte(*twice) || !safeSegments(*twice)) return std::nullopt;

    // "/a//./b" becomes "a/b", and "/" becomes an empty name, which is a valid result and not a
    // refusal.
    std::string relative;
    for (std::string_view segment : *segments) {
        if (!relative.empty()) relative.push_back('/');
        relative.append(segment);
    }
    return relative;
}

bool isServableName(std::string_view relative) {
    return !hasForbiddenByte(relative) && safeSegments(relative).has_value();
}

// Needs the raw path, because sanitizeRequestPath drops the trailing slash.
bool asksForFolder(std::string_view rawPath) { return !rawPath.empty() && rawPath.back() == '/'; }

}  // namespace qb::server
