#include "HttpServer.hpp"

#include <sys/resource.h>

#include <boost/asio/ip/address.hpp>
#include <cstdio>

#include "HttpServerCore.hpp"

namespace qb::server {

HttpServer::HttpServer(Router router, ServerLimits limits, LogSink log)
    : router_(std::move(router)), limits_(limits), log_(std::move(log)) {
    if (!log_)
        log_ = [](std::string_view line) {
            std::string text = "quibrant-server: " + std::string(line) + "\n";
            std::fputs(text.c_str(), stderr);
        };
}

HttpServer::~HttpServer() { stop(); }

namespace {

// Every connection, each file being sent and the listening socket hold a descriptor; running
// out would leave newcomers waiting in the listen queue instead of being refused at once.
void makeRoomForDescriptors(unsigned connections, const LogSink& log) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    rlim_t wanted = 2 * static_cast<rlim_t>(connections) + 64;
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < wanted)
        log("descriptor limit " + std::to_string(limit.rlim_cur) + " is low for " +
            std::to_string(connections) + " connections: raise ulimit -n");
}

}  // namespace

bool HttpServer::start(const std::string& host, std::uint16_t port, std::string& error) {
    if (core_) {
        error = "already started";
        return false;
    }
    // Numeric addresses only, so starting never waits on a name lookup.
    boost::system::error_code code;
    boost::asio::ip::address address =
            boost::asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, code);
    if (code) {
        error = "cannot use host " + host + ": not a numeric IPv4 or IPv6 address";
        return false;
    }
    makeRoomForDescriptors(limits_.connections, log_);
    auto core = std::make_unique<HttpServerCore>(router_, limits_, log_);
    std::string why;
    if (!core->listen({address, port}, why)) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + why;
        return false;
    }
    port_ = core->port();
    core->run();
    core_ = std::move(core);
    return true;
}

void HttpServer::stop() { core_.reset(); }

}  // namespace qb::server
