/*
 * Decides which Host and Origin texts count as this server's own, and so what absolute links may
 * start with. The constructor normalises the configured values once: the public URL loses its
 * trailing slashes, while its origin and the host names are stored in lower case, so later checks
 * are plain comparisons. linkBase and ownOrigin try the public URL first and fall back to the
 * request's Host, which must pass trustedHost. There plainHost has to come before splitHost, which
 * relies on the form already being checked.
 */
#include "PublicAddress.hpp"

#include <cctype>

#include "ClientAddress.hpp"

namespace qb::server {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct HostPort {
    std::string name;  // lower case, IPv6 without brackets
    std::string port;  // "" when absent
};

// Splits a plain host[:port] (check plainHost first).
HostPort splitHost(std::string_view host) {
    // "[::1]:8080" gives "::1" and "8080": the address has colons of its own, so only the closing
    // bracket tells where the port begins. Without that bracket the arithmetic on close would be
    // meaningless.
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        std::string_view rest = host.substr(close + 1);
        return {lower(host.substr(1, close - 1)), std::string(rest.empty() ? rest : rest.substr(1))};
    }
    std::size_t colon = host.find(':');
    if (colon == std::string_view::npos) return {lower(host), ""};
    return {lower(host.substr(0, colon)), std::string(host.substr(colon + 1))};
}

std::string_view schemeOf(std::string_view url) {
    // Returns the literal rather than a piece of url, so the result stays valid after url is gone.
    // A scheme with nothing after it counts as none.
    for (std::string_view scheme : {"http://", "https://"})
        if (url.size() > scheme.size() && lower(url.substr(0, scheme.size())) == scheme) return scheme;
    return {};
}

}  // namespace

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
        // A colon promises a port, so "[::1]:" is refused, as "host:" is in the other branch.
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

bool PublicAddress::validPublicUrl(std::string_view url) {
    std::string_view scheme = schemeOf(url);
    if (scheme.empty()) return false;
    std::string_view rest = url.substr(scheme.size());
    std::size_t slash = rest.find('/');
    // Without a slash the whole rest is the authority. A user part fails here too, because
    // plainHost does not accept '@'.
    if (!plainHost(rest.substr(0, slash))) return false;
    if (slash == std::string_view::npos) return true;
    for (char c : rest.substr(slash))
        if (c == '?' || c == '#' || c == '\\' || static_cast<unsigned char>(c) <= 0x20 ||
            static_cast<unsigned char>(c) >= 0x7f)
            return false;
    return true;
}

PublicAddress::PublicAddress(std::string publicUrl, std::vector<std::string> names)
    : publicUrl_(std::move(publicUrl)) {
    while (!publicUrl_.empty() && publicUrl_.back() == '/') publicUrl_.pop_back();
    if (!publicUrl_.empty()) {
        std::size_t start = schemeOf(publicUrl_).size();
        publicOrigin_ = lower(publicUrl_.substr(0, publicUrl_.find('/', start)));
    }
    for (const std::string& name : names) names_.push_back(lower(name));
}

bool PublicAddress::trustedHost(std::string_view host, const Request& request) const {
    if (!plainHost(host)) return false;
    HostPort asked = splitHost(host);
    // A configured name matches whatever port the Host carries; the port is compared only for the
    // checks below.
    for (const std::string& name : names_)
        if (asked.name == name) return true;
    if (request.local.empty() || !plainHost(request.local)) return false;
    HostPort reached = splitHost(request.local);
    // No port in Host means the scheme's default, which is what the server listens on then.
    if ((asked.port.empty() ? "80" : asked.port) != reached.port) return false;
    std::string address = canonicalAddress(reached.name);
    if (asked.name == "localhost") return address == "127.0.0.1" || address == "::1";
    std::string named = canonicalAddress(asked.name);
    // Both sides are compared in canonical form, and an empty one never matches, even if the
    // reached address gave an empty one too.
    return !named.empty() && named == address;
}

std::optional<std::string> PublicAddress::linkBase(const Request& request) const {
    if (!publicUrl_.empty()) return publicUrl_;
    std::optional<std::string_view> host = request.header("host");
    if (!host || !trustedHost(*host, request)) return std::nullopt;
    return "http://" + std::string(*host);
}

bool PublicAddress::ownOrigin(std::string_view origin, const Request& request) const {
    std::string asked = lower(origin);
    if (!publicOrigin_.empty() && asked == publicOrigin_) return true;
    std::optional<std::string_view> host = request.header("host");
    if (!host || !trustedHost(*host, request)) return false;
    std::string own = lower(*host);
    // A Host does not say which scheme the browser used, so either is accepted.
    return asked == "http://" + own || asked == "https://" + own;
}

}  // namespace qb::server
