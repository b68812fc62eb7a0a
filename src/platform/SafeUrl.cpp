/*
 * Decides whether an address may be opened and returns it in full. Characters are checked first,
 * then a server page is joined to the origin, and the result must have an http or https scheme and
 * a host.
 */
#include "platform/SafeUrl.hpp"

#include <cctype>

namespace qb {

namespace {
bool refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

bool plainChars(const std::string& url, std::string* why) {
    if (url.empty()) return refuse(why, "empty address");
    // Read as unsigned, so UTF-8 bytes from 0x80 up are not taken for negative values and refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return refuse(why, "spaces or control characters in the address");
    return true;
}
}  // namespace

std::optional<std::string> openableUrl(const std::string& url, const std::string& serverOrigin,
                                       std::string* why) {
    if (!plainChars(url, why)) return std::nullopt;
    std::string full = url;
    if (url[0] == '/' && (url.size() < 2 || (url[1] != '/' && url[1] != '\\'))) {
        if (serverOrigin.empty()) {
            refuse(why, "a relative address with no server to resolve it against");
            return std::nullopt;
        }
        full = serverOrigin + url;
    }
    size_t colon = full.find(':');
    if (colon == std::string::npos || colon == 0) {
        refuse(why, "no scheme");
        return std::nullopt;
    }
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(full[i])));
    if (scheme != "http" && scheme != "https") {
        refuse(why, "only http and https addresses are opened");
        return std::nullopt;
    }
    if (full.compare(colon, 3, "://") != 0 || full.size() == colon + 3 || full[colon + 3] == '/' ||
        full[colon + 3] == '?' || full[colon + 3] == '#') {
        refuse(why, "no host");
        return std::nullopt;
    }
    return full;
}

}  // namespace qb
