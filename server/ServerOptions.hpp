#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "HttpServer.hpp"
#include "OnlineRoutes.hpp"

namespace qb::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string root = "build/web/dist";
    ServerLimits limits;  // --max-connections and --max-per-address set two of them
    // The repository's own folders, fixed at build time, so the server finds them from any working
    // directory (the scripts and tests start it from several).
    std::string config = QB_SERVER_CONFIG_DIR;  // the online side's configuration files
    // --database (or --data): the SQLite files' folder, created when missing, or a postgresql://
    // address that several servers may share.
    std::string data = QB_SERVER_DATA_DIR;
    // --public-url, --server-name, --trusted-proxy, --write-burst, --reviews-per-day and
    // --push-per-day set six of them
    OnlineOptions online;
    bool help = false;
};

// Parses the arguments after the program name: --host H, --port P (0 to 65535), --root DIR,
// --config DIR, --database DIR|URL (also --data), --max-connections N and --max-per-address N (1 to 65535),
// --public-url URL, the repeatable --server-name NAME and --trusted-proxy ADDR, --write-burst N,
// --reviews-per-day N and --push-per-day N (1 to 65535), each also as --name=value, and --help. Returns
// nothing and says why in error for anything else.
std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args, std::string& error);

inline constexpr std::string_view kServerUsage =
        "usage: quibrant-server [--host H] [--port P] [--root DIR] [--config DIR] [--database DIR|URL]\n"
        "                       [--max-connections N] [--max-per-address N] [--public-url URL]\n"
        "                       [--server-name NAME]... [--trusted-proxy ADDR]...\n"
        "                       [--write-burst N] [--reviews-per-day N] [--push-per-day N]\n"
        "  --host H    IPv4 or IPv6 address to listen on (default 127.0.0.1; 0.0.0.0 lets a phone on\n"
        "              the same network in)\n"
        "  --port P    port to listen on (default 8080; 0 picks a free one)\n"
        "  --root DIR  folder to serve (default build/web/dist)\n"
        "  --config DIR  ad, creative and consent configuration (default the repository's\n"
        "                server/config)\n"
        "  --database DIR|URL  folder of the SQLite databases, created when missing (default the\n"
        "                repository's build/server-data; --data DIR is the same), or a\n"
        "                postgresql://user@host/db address several servers may share\n"
        "  --max-connections N  connections open at once (default 1024)\n"
        "  --max-per-address N  connections open at once from one client address (default 64)\n"
        "  --public-url URL     the address clients reach the server at (behind a reverse proxy):\n"
        "                       absolute links are built from it and its origin may write\n"
        "  --server-name NAME   a host name the server answers to, taken from a Host header\n"
        "  --trusted-proxy ADDR a reverse proxy's address: its X-Forwarded-For names the client\n"
        "  --write-burst N      writes one client may send at once, refilled one a second (default 60)\n"
        "  --reviews-per-day N  reviews one client may send a day (default 10)\n"
        "  --push-per-day N     push registrations one client may make a day (default 20)\n";

// The URL printed once listening; IPv6 addresses get brackets.
std::string serverUrl(const std::string& host, std::uint16_t port);

}  // namespace qb::server
