/*
 * Decides whether a response may be gzipped by walking the comma-separated codings once,
 * collecting three flags, and weighing them only at the end. The order of the items therefore does
 * not matter, and a refusal found last still counts. An empty value leaves the flags unset and
 * gives false.
 */
#include "AcceptEncoding.hpp"

#include <cctype>
#include <string>

namespace qb::server {
namespace {

std::string lowerTrimmed(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    std::string out;
    // Blank text has no first character to keep, and substr would throw on npos.
    if (begin == std::string_view::npos) return out;
    for (char c : text.substr(begin, end - begin + 1))
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// "q=0", "q=0.0", "q=0.000" refuse; anything else (or no q at all) accepts.
bool qualityIsZero(std::string_view params) {
    std::size_t q = params.find("q=");
    if (q == std::string_view::npos) return false;
    std::string_view value = params.substr(q + 2);
    if (value.empty() || value[0] != '0') return false;
    // "0.001" meets the 1 and is not zero; "0.0;x" stops at the semicolon and is.
    for (std::size_t i = 1; i < value.size(); ++i) {
        char c = value[i];
        if (c == ';' || c == ' ') break;
        if (c != '.' && c != '0') return false;
    }
    return true;
}

}  // namespace

bool acceptsGzip(std::string_view acceptEncoding) {
    bool gzip = false;
    bool gzipRefused = false;
    bool wildcard = false;
    std::string_view rest = acceptEncoding;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        std::string item = lowerTrimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        std::size_t semicolon = item.find(';');
        // Trimmed again because "gzip ;q=0" leaves a space before the semicolon.
        std::string coding = lowerTrimmed(std::string_view(item).substr(0, semicolon));
        bool zero =
                semicolon != std::string::npos && qualityIsZero(std::string_view(item).substr(semicolon + 1));
        if (coding == "gzip" || coding == "x-gzip") {
            (zero ? gzipRefused : gzip) = true;
        } else if (coding == "*" && !zero) {
            wildcard = true;
        }
    }
    // "*, gzip;q=0" gives false, while "*;q=0, gzip" gives true.
    return !gzipRefused && (gzip || wildcard);
}

}  // namespace qb::server
