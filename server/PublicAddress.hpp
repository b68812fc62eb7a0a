#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Request.hpp"

namespace qb::server {

// The addresses by which this server is its own: what absolute links are built from and which
// Origin counts as the server's own. A request's Host is client text, so it is trusted only when it
// names the address the connection reached (or "localhost" on a loopback address) or one of the
// configured names; a configured public URL (the address behind a reverse proxy) wins over both.
class PublicAddress {
public:
    PublicAddress() = default;
    // publicUrl: "" or an address checked by validPublicUrl; names: host names the server answers to.
    PublicAddress(std::string publicUrl, std::vector<std::string> names);

    // "http(s)://host[:port][/prefix]" to put before a path of this server, or nothing when links
    // should stay relative.
    std::optional<std::string> linkBase(const Request& request) const;

    // Whether an Origin header names this server: the public URL's origin, or http(s):// and a
    // Host trusted as above.
    bool ownOrigin(std::string_view origin, const Request& request) const;

    // http:// or https://, a plain host[:port], and an optional path; no query, fragment or user.
    static bool validPublicUrl(std::string_view url);

private:
    bool trustedHost(std::string_view host, const Request& request) const;

    std::string publicUrl_;     // without a trailing '/'
    std::string publicOrigin_;  // scheme://authority of publicUrl_, lower case
    std::vector<std::string> names_;
};

// A Host header of the plain form host[:port]: a name, an IPv4 address or a bracketed IPv6 one.
bool plainHost(std::string_view host);

}  // namespace qb::server
