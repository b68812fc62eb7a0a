#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Request.hpp"

namespace qb::server {

// The key the limits count a client by: an IPv4 address as it is, an IPv6 address by its /64
// ("2001:db8:1:2::/64"), since one subscriber is usually handed a whole /64 and could otherwise
// take a fresh address for every connection. An IPv4 address written as IPv6 (::ffff:a.b.c.d)
// counts as that IPv4 address. Text that is no address is its own key.
std::string clientKey(std::string_view address);

// The same address written the same way ("::1" for "0:0::1"), or nothing when it is no address.
std::string canonicalAddress(std::string_view address);

// The client's address for a request: the peer's, unless the peer is one of the trusted reverse
// proxies, in which case it is the last address of X-Forwarded-For (the one that proxy added: the
// address it saw; earlier entries are the client's own claims). A proxy request without a usable
// X-Forwarded-For counts as the proxy's own.
std::string clientAddress(const Request& request, const std::vector<std::string>& trustedProxies);

}  // namespace qb::server
