#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "ConnectionTable.hpp"
#include "HttpServer.hpp"

namespace qb::server {

class HttpConnection;

// What runs on the server's thread: the listening socket, the open connections and the table
// that decides which of them give way. Everything here is touched by that thread alone.
class HttpServerCore {
public:
    HttpServerCore(const Router& router, const ServerLimits& limits, const LogSink& log);
    ~HttpServerCore();

    bool listen(const boost::asio::ip::tcp::endpoint& endpoint, std::string& error);
    std::uint16_t port() const;
    void run();   // starts the thread
    void halt();  // stops and joins it, closing every connection

    const Router& router() const { return router_; }
    const ServerLimits& limits() const { return limits_; }
    ConnectionTable& table() { return table_; }
    void log(std::string_view line) const { log_(line); }
    // Called by a connection once it is closed for good.
    void closed(ConnectionTable::Id id);

    // Runs work on the server's thread, from any thread; dropped once the server is stopping. A
    // deferred answer comes back this way, so it may arrive after the server is gone.
    class Inbox {
    public:
        explicit Inbox(boost::asio::io_context& io) : io_(&io) {}
        void post(std::function<void()> work);
        void close();

    private:
        std::mutex mutex_;
        boost::asio::io_context* io_;
    };
    const std::shared_ptr<Inbox>& inbox() const { return inbox_; }

private:
    void accept();
    void admit(boost::asio::ip::tcp::socket socket);

    const Router& router_;
    const ServerLimits& limits_;
    const LogSink& log_;
    boost::asio::io_context io_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>(io_);
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptPause_;
    ConnectionTable table_;
    std::unordered_map<ConnectionTable::Id, std::shared_ptr<HttpConnection>> connections_;
    ConnectionTable::Id nextId_ = 1;
    std::thread thread_;
};

}  // namespace qb::server
