#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Router.hpp"

struct MHD_Daemon;
struct MHD_Connection;

namespace qb::server {

// Bounds on what one client can hold: the request head must fit in the per-connection memory
// (the library answers 431 or 414 itself beyond it), idle connections are dropped after the time-out.
struct ServerLimits {
    unsigned timeoutSeconds = 15;
    std::size_t connectionMemory = 32 * 1024;
    unsigned connections = 256;
    unsigned connectionsPerAddress = 32;
    std::size_t bodyBytes = 16 * 1024;  // a larger request body gets 413; each endpoint has its own cap below
};

using LogSink = std::function<void(std::string_view line)>;

// The HTTP side, on GNU libmicrohttpd with its own polling thread: turns each request into a
// Request for the router, and the router's Response into the wire answer with the security headers
// added. Bodies of GET and HEAD are refused; other bodies are read up to ServerLimits::bodyBytes.
class HttpServer {
public:
    explicit HttpServer(Router router, ServerLimits limits = {}, LogSink log = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds host:port and starts serving. The host is a numeric IPv4 or IPv6 address or
    // "localhost"; port 0 picks a free one. On failure returns false and says why in error.
    bool start(const std::string& host, std::uint16_t port, std::string& error);
    void stop();

    // The port actually bound, once started.
    std::uint16_t port() const { return port_; }

    // Handles one request; public so the library's C callback can reach it. A request that
    // carries a body which was not read (a GET or HEAD body, one over the limit) gets 413; any other
    // goes to the router with its body.
    bool handle(MHD_Connection* connection, const char* url, const char* method, bool withBody,
                std::optional<std::string> body = std::nullopt);
    std::size_t bodyLimit() const { return limits_.bodyBytes; }
    void log(std::string_view line) const;

private:
    Router router_;
    ServerLimits limits_;
    LogSink log_;
    MHD_Daemon* daemon_ = nullptr;
    std::uint16_t port_ = 0;
};

}  // namespace qb::server
