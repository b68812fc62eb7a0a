/*
 * Tests how a request is tied to one client. clientAddress picks the address, from the peer or
 * from what a trusted proxy forwarded, and clientKey turns an address into the key it is counted
 * under.
 */
#include <gtest/gtest.h>

#include "ClientAddress.hpp"

namespace qb::server {
namespace {

TEST(ClientAddress, CountsIpv6ByItsSlash64AndIpv4AsItIs) {
    // The first four groups make the IPv6 key, so 2001:db8:1:2::1 and the zero-padded spelling
    // ending in ffff share 2001:db8:1:2::/64. An IPv4-mapped address becomes plain IPv4; cut to 64
    // bits, all of those would share ::/64. Text that is no address is its own key.
    const std::vector<std::pair<std::string, std::string>> cases = {
            {"127.0.0.1", "127.0.0.1"},
            {"10.0.0.7", "10.0.0.7"},
            {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
            {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
            {"2001:0db8:0001:0002:0:0:0:ffff", "2001:db8:1:2::/64"},
            {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
            {"::1", "::/64"},
            {"::ffff:192.0.2.1", "192.0.2.1"},
            {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases) EXPECT_EQ(clientKey(address), key) << address;
}

TEST(ClientAddress, BelievesXForwardedForOnlyFromATrustedProxyAndOnlyItsLastHop) {
    struct Case {
        const char* peer;
        std::vector<std::string> forwarded;  // X-Forwarded-For lines, in order
        const char* client;
    };
    const std::vector<Case> cases = {
            {"127.0.0.1", {"203.0.113.9"}, "203.0.113.9"},
            {"127.0.0.1", {"6.6.6.6, 203.0.113.9"}, "203.0.113.9"},     // the first is the client's claim
            {"127.0.0.1", {"6.6.6.6", "203.0.113.9 "}, "203.0.113.9"},  // the proxy's line comes last
            {"127.0.0.1", {"2001:db8::5"}, "2001:db8::5"},
            {"127.0.0.1", {"garbage"}, "127.0.0.1"},
            {"127.0.0.1", {}, "127.0.0.1"},
            {"::ffff:127.0.0.1", {"203.0.113.9"}, "203.0.113.9"},
            {"10.0.0.2", {"203.0.113.9"}, "10.0.0.2"},  // not the proxy: its header is ignored
    };
    for (const Case& c : cases) {
        Request request;
        request.peer = c.peer;
        // Each line stays a header of its own, in order, so the last hop has to be found across
        // lines as well as within one.
        for (const std::string& line : c.forwarded) request.headers.emplace_back("x-forwarded-for", line);
        EXPECT_EQ(clientAddress(request, {"127.0.0.1"}), c.client) << c.peer;
    }
    // With no trusted proxy listed, even a loopback peer's header is ignored.
    Request direct;
    direct.peer = "127.0.0.1";
    direct.headers = {{"x-forwarded-for", "203.0.113.9"}};
    EXPECT_EQ(clientAddress(direct, {}), "127.0.0.1");
}

}  // namespace
}  // namespace qb::server
