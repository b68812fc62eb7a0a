#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Router.hpp"

namespace qb::server {

// Bounds on what clients can hold. A request head must arrive whole, up to its blank line, within
// headSeconds of the connection opening or of the previous answer on it, however slowly it
// trickles in; a head larger than headBytes is refused (414 or 431). At the connection limits
// a connection still waiting for its head is shed to make room (see ConnectionTable), and when
// none can give way the newcomer is refused at once with 503.
struct ServerLimits {
    unsigned headSeconds = 10;
    unsigned sendSeconds = 15;  // for the client to take each piece of an answer
    std::size_t headBytes = 32 * 1024;
    unsigned connections = 1024;
    unsigned connectionsPerAddress = 64;
    // A request body must arrive whole within bodySeconds of its head, however slowly it trickles
    // in; one announced or growing past bodyBytes gets 413 (each endpoint may cap lower, with 400).
    unsigned bodySeconds = 10;
    std::size_t bodyBytes = 16 * 1024;
    // The one endpoint that takes more: a game record posted to the leader board.
    std::string largeBodyPath = "/api/scores";
    std::size_t largeBodyBytes = 513 * 1024;
    std::size_t bodyBytesFor(const std::string& path) const {
        return path == largeBodyPath ? largeBodyBytes : bodyBytes;
    }
    unsigned shedGraceMs = 1000;  // for a connection that sent nothing yet, before it can be shed
};

using LogSink = std::function<void(std::string_view line)>;

class HttpServerCore;

// The HTTP side, on Boost.Beast's parser and Boost.Asio with one thread of its own: turns each
// request head into a Request for the router, and the router's Response into the wire answer with
// the security headers added. Every answer, the ones for broken requests included, is written
// here. Bodies of GET and HEAD are refused; other bodies are read up to ServerLimits::bodyBytes.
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

private:
    Router router_;
    ServerLimits limits_;
    LogSink log_;
    std::unique_ptr<HttpServerCore> core_;
    std::uint16_t port_ = 0;
};

}  // namespace qb::server
