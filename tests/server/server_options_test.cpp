/*
 * Covers parseServerOptions, which turns command-line arguments into a ServerOptions or returns
 * nothing and fills in an error text, and serverUrl, which builds the address to show. Each call
 * starts from the defaults, so flags from an earlier call do not carry over. Both spellings of a
 * flag, with a space or with an equals sign, lead to the same field.
 */
#include <gtest/gtest.h>

#include "ServerOptions.hpp"

namespace qb::server {
namespace {

TEST(ParseServerOptions, DefaultsToLoopbackOn8080) {
    std::string error;
    std::optional<ServerOptions> options = parseServerOptions({}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->host, "127.0.0.1");
    EXPECT_EQ(options->port, 8080);
    EXPECT_EQ(options->root, "build/web/dist");
    // Compared with a default-built ServerLimits, so the test follows when the default number
    // changes.
    EXPECT_EQ(options->limits.connections, ServerLimits{}.connections);
    EXPECT_EQ(options->config, QB_SERVER_CONFIG_DIR);
    EXPECT_EQ(options->data, QB_SERVER_DATA_DIR);
    EXPECT_FALSE(options->help);
}

TEST(ParseServerOptions, TakesEachFlagSpacedOrWithEquals) {
    std::string error;
    std::optional<ServerOptions> options =
            parseServerOptions({"--host", "0.0.0.0", "--port=0", "--root", "/srv/web"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->host, "0.0.0.0");
    // Port 0 is valid. The process tests pass it too and then ask the server which port it got.
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->root, "/srv/web");

    // The value is what follows the equals sign, so colons in a host do no harm. 65535 is the
    // highest port accepted; 65536 is refused below.
    options = parseServerOptions({"--port", "65535", "--host=::1", "--config", "/etc/q", "--data=/var/q"},
                                 error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 65535);
    EXPECT_EQ(options->host, "::1");
    EXPECT_EQ(options->config, "/etc/q");
    EXPECT_EQ(options->data, "/var/q");
    options = parseServerOptions({"--database", "postgresql://q@db/quibrant"}, error);
    ASSERT_TRUE(options) << error;
    // --database fills the same field as --data, so data can hold either a folder or a connection
    // string.
    EXPECT_EQ(options->data, "postgresql://q@db/quibrant");

    options = parseServerOptions({"--max-connections", "300", "--max-per-address=8"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->limits.connections, 300u);
    EXPECT_EQ(options->limits.connectionsPerAddress, 8u);
    // Setting some limits leaves the others at their defaults.
    EXPECT_EQ(options->limits.headSeconds, ServerLimits{}.headSeconds);

    // --server-name and --trusted-proxy may be repeated. Each use adds to its list in the order
    // given, whichever spelling it has.
    options = parseServerOptions(
            {"--public-url", "https://play.example.org/", "--server-name=game.example", "--server-name",
             "quibrant.local", "--trusted-proxy", "::1", "--trusted-proxy=10.0.0.2", "--write-burst", "500",
             "--reviews-per-day=3", "--push-per-day", "4"},
            error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->online.publicUrl, "https://play.example.org/");
    EXPECT_EQ(options->online.serverNames, (std::vector<std::string>{"game.example", "quibrant.local"}));
    EXPECT_EQ(options->online.trustedProxies, (std::vector<std::string>{"::1", "10.0.0.2"}));
    EXPECT_EQ(options->online.writeLimits.burst, 500u);
    EXPECT_EQ(options->online.reviewsPerDay, 3u);
    EXPECT_EQ(options->online.pushRegistrationsPerDay, 4u);

    options = parseServerOptions({"--help"}, error);
    // Asking for help is a success with a flag set, not a refusal.
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->help);
}

TEST(ParseServerOptions, RefusesBadArguments) {
    // A missing value and an empty one are both refused, as is a value for --help, which takes
    // none. Zero is refused for --max-connections and --write-burst although it is fine for
    // --port. A public URL needs its scheme and may not carry a query, a server name may not carry
    // a port, and a trusted proxy must be a numeric address instead of a host name.
    const std::vector<std::vector<std::string>> cases = {
            {"--port", "65536"},
            {"--port", "-1"},
            {"--port", "80a"},
            {"--port", ""},
            {"--port"},
            {"--host"},
            {"--root="},
            {"--verbose"},
            {"serve"},
            {"--help=yes"},
            {"--port", "123456"},
            {"--max-connections", "0"},
            {"--max-connections", "65536"},
            {"--max-per-address", "-2"},
            {"--max-per-address"},
            {"--config"},
            {"--data="},
            {"--public-url", "play.example.org"},
            {"--public-url", "https://play.example.org/?x"},
            {"--server-name", "game.example:80"},
            {"--server-name", "a b"},
            {"--trusted-proxy", "proxy.example"},
            {"--write-burst", "0"},
            {"--reviews-per-day", "-1"},
            {"--push-per-day"},
    };
    for (const auto& args : cases) {
        // Fresh for each case, so a message left by an earlier one cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(parseServerOptions(args, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(args);
    }
}

TEST(ServerUrl, BracketsIpv6Addresses) {
    EXPECT_EQ(serverUrl("127.0.0.1", 8080), "http://127.0.0.1:8080/");
    // Without the brackets the colons of the address would run into the one before the port.
    EXPECT_EQ(serverUrl("::1", 9000), "http://[::1]:9000/");
}

}  // namespace
}  // namespace qb::server
