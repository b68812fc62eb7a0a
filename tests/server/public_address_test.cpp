/*
 * Checks which base address the server uses in its links, which origins it takes as its own, and
 * which public URLs it accepts as configuration. A Host header is whatever the client sends, so it
 * counts only when it fits the address the connection reached or a configured name. The tests are
 * tables of requests built by one helper.
 */
#include <gtest/gtest.h>

#include "PublicAddress.hpp"

namespace qb::server {
namespace {

// An empty host leaves the header out, so that row stands for a request without Host and not for
// one with an empty value.
Request reached(const std::string& local, const std::string& host) {
    Request request;
    request.method = "GET";
    request.local = local;
    if (!host.empty()) request.headers = {{"host", host}};
    return request;
}

TEST(PublicAddress, TakesAHostOnlyWhenItNamesTheAddressReachedOrAConfiguredName) {
    struct Case {
        const char* local;
        const char* host;
        std::optional<std::string> base;
    };
    // An address must match in port too, but a configured name may come with another port or none.
    // [0:0::1] equals [::1] although it is written differently, and the base repeats the client's
    // spelling. localhost is accepted on a loopback address but not on 192.168.1.20.
    const std::vector<Case> cases = {
            {"127.0.0.1:8080", "127.0.0.1:8080", "http://127.0.0.1:8080"},
            {"127.0.0.1:80", "127.0.0.1", "http://127.0.0.1"},
            {"[::1]:8080", "[::1]:8080", "http://[::1]:8080"},
            {"[::1]:8080", "[0:0::1]:8080", "http://[0:0::1]:8080"},
            {"[::1]:8080", "localhost:8080", "http://localhost:8080"},
            // Listening on every address: the one the phone reached is the one it names.
            {"192.168.1.20:8080", "192.168.1.20:8080", "http://192.168.1.20:8080"},
            {"192.168.1.20:8080", "localhost:8080", std::nullopt},
            {"192.168.1.20:8080", "192.168.1.21:8080", std::nullopt},
            {"127.0.0.1:8080", "evil.example:8080", std::nullopt},
            {"127.0.0.1:8080", "game.example", "http://game.example"},
            {"127.0.0.1:8080", "Game.Example:443", "http://Game.Example:443"},
            {"127.0.0.1:8080", "sub.game.example", std::nullopt},
            {"127.0.0.1:8080", "", std::nullopt},
            {"", "127.0.0.1:8080", std::nullopt},
    };
    // The empty first argument means that no public URL is set, so the base has to come from the
    // Host.
    PublicAddress address("", {"game.example"});
    for (const Case& c : cases)
        EXPECT_EQ(address.linkBase(reached(c.local, c.host)), c.base) << c.local << " " << c.host;

    // With a public URL set, the Host is not consulted: even a foreign one gives the configured
    // base, without its trailing slash.
    PublicAddress behindProxy("https://play.example.org/", {});
    EXPECT_EQ(behindProxy.linkBase(reached("127.0.0.1:8080", "evil.example")), "https://play.example.org");
}

TEST(PublicAddress, AnOriginIsOwnWhenItIsThePublicOneOrThatOfATrustedHost) {
    struct Case {
        const char* host;
        const char* origin;
        bool own;
    };
    // Case is ignored in scheme and host, but the port must agree: 8081 is not 8080, and 8443 is
    // not the default port of https.
    const std::vector<Case> cases = {
            {"127.0.0.1:8080", "http://127.0.0.1:8080", true},
            {"127.0.0.1:8080", "HTTP://127.0.0.1:8080", true},
            {"127.0.0.1:8080", "https://play.example.org", true},
            {"127.0.0.1:8080", "https://PLAY.example.org", true},
            {"127.0.0.1:8080", "https://play.example.org:8443", false},
            {"127.0.0.1:8080", "http://127.0.0.1:8081", false},
            {"127.0.0.1:8080", "https://evil.example", false},
            {"127.0.0.1:8080", "null", false},
            {"127.0.0.1:8080", "", false},
            // A rebound name: the page and its Host agree, but the Host is not this server's.
            {"evil.example:8080", "http://evil.example:8080", false},
    };
    // The URL has a path, yet the origin without one matches: an origin is made up of scheme, host
    // and port alone.
    PublicAddress address("https://play.example.org/game", {});
    for (const Case& c : cases)
        EXPECT_EQ(address.ownOrigin(c.origin, reached("127.0.0.1:8080", c.host)), c.own)
                << c.host << " " << c.origin;
}

TEST(PublicAddress, APublicUrlIsHttpOrHttpsWithAPlainHost) {
    for (const char* good : {"http://a.example", "https://a.example:8443/", "https://[::1]:8443/game/"})
        EXPECT_TRUE(PublicAddress::validPublicUrl(good)) << good;
    // These fail for, among other things, a missing scheme or host, a scheme other than http and
    // https, a space, a user part, a query or a fragment. A port, a path and a bracketed IPv6
    // address are fine, as the list above shows.
    for (const char* bad :
         {"", "a.example", "ftp://a.example", "https://", "https://a b", "https://u@a.example",
          "https://a.example/?q", "https://a.example/#f", "javascript:alert(1)"})
        EXPECT_FALSE(PublicAddress::validPublicUrl(bad)) << bad;
}

}  // namespace
}  // namespace qb::server
