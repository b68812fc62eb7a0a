#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qb::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string root = "build/web/dist";
    std::string config = "server/config";  // the online side's configuration files
    std::string data = "build/server-data";  // the SQLite file lives here; created when missing
    bool help = false;
};

// Parses the arguments after the program name: --host H, --port P (0 to 65535), --root DIR,
// --config DIR, --data DIR, each also as --name=value, and --help. Returns nothing and says why in error for anything else.
std::optional<ServerOptions> parseServerOptions(const std::vector<std::string>& args, std::string& error);

inline constexpr std::string_view kServerUsage =
        "usage: quibrant-server [--host H] [--port P] [--root DIR] [--config DIR] [--data DIR]\n"
        "  --host H    IPv4 or IPv6 address to listen on (default 127.0.0.1; 0.0.0.0 lets a phone on\n"
        "              the same network in)\n"
        "  --port P    port to listen on (default 8080; 0 picks a free one)\n"
        "  --root DIR  folder to serve (default build/web/dist)\n"
        "  --config DIR  ad, creative and consent configuration (default server/config)\n"
        "  --data DIR    folder of the SQLite database, created when missing (default\n"
        "                build/server-data)\n";

// The URL printed once listening; IPv6 addresses get brackets.
std::string serverUrl(const std::string& host, std::uint16_t port);

}  // namespace qb::server
