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
    EXPECT_EQ(options->config, "server/config");
    EXPECT_EQ(options->data, "build/server-data");
    EXPECT_FALSE(options->help);
}

TEST(ParseServerOptions, TakesEachFlagSpacedOrWithEquals) {
    std::string error;
    std::optional<ServerOptions> options =
            parseServerOptions({"--host", "0.0.0.0", "--port=0", "--root", "/srv/web"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->host, "0.0.0.0");
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->root, "/srv/web");

    options = parseServerOptions({"--port", "65535", "--host=::1", "--config", "/etc/q", "--data=/var/q"},
                                 error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 65535);
    EXPECT_EQ(options->host, "::1");
    EXPECT_EQ(options->config, "/etc/q");
    EXPECT_EQ(options->data, "/var/q");

    options = parseServerOptions({"--help"}, error);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->help);
}

TEST(ParseServerOptions, RefusesBadArguments) {
    const std::vector<std::vector<std::string>> cases = {
            {"--port", "65536"},  {"--port", "-1"}, {"--port", "80a"}, {"--port", ""}, {"--port"},
            {"--host"},           {"--root="},      {"--verbose"},     {"serve"},      {"--help=yes"},
            {"--port", "123456"}, {"--config"},     {"--data="},
    };
    for (const auto& args : cases) {
        std::string error;
        EXPECT_FALSE(parseServerOptions(args, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty()) << testing::PrintToString(args);
    }
}

TEST(ServerUrl, BracketsIpv6Addresses) {
    EXPECT_EQ(serverUrl("127.0.0.1", 8080), "http://127.0.0.1:8080/");
    EXPECT_EQ(serverUrl("::1", 9000), "http://[::1]:9000/");
}

}  // namespace
}  // namespace qb::server
