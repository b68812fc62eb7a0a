#include "HttpServerCore.hpp"

#include <signal.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "ClientAddress.hpp"
#include "HttpConnection.hpp"
#include "ResponseHead.hpp"

namespace qb::server {
namespace {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

// Written straight into the new socket, which has room for it, so a refusal never waits.
std::string refusalText() {
    Response response = Response::text(503, "Service Unavailable: too many connections");
    response.set("Retry-After", "1");
    return responseHead(response, response.body.size(), false, false) + response.body;
}

}  // namespace

HttpServerCore::HttpServerCore(const Router& router, const ServerLimits& limits, const LogSink& log)
    : router_(router),
      limits_(limits),
      log_(log),
      acceptor_(io_),
      acceptPause_(io_),
      table_(limits.connections, limits.connectionsPerAddress,
             std::chrono::milliseconds(limits.shedGraceMs)) {}

HttpServerCore::~HttpServerCore() { halt(); }

bool HttpServerCore::listen(const tcp::endpoint& endpoint, std::string& error) {
    error_code code;
    acceptor_.open(endpoint.protocol(), code);
    if (!code) acceptor_.set_option(tcp::acceptor::reuse_address(true), code);
    if (!code) acceptor_.bind(endpoint, code);
    if (!code) acceptor_.listen(asio::socket_base::max_listen_connections, code);
    if (code) error = code.message();
    return !code;
}

std::uint16_t HttpServerCore::port() const {
    error_code code;
    return acceptor_.local_endpoint(code).port();
}

void HttpServerCore::run() {
    accept();
    thread_ = std::thread([this] {
        // Files go out with sendfile, which raises SIGPIPE on a connection the client closed;
        // kept from this thread, it is only the EPIPE error the connection closes on.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        io_.run();
    });
}

void HttpServerCore::Inbox::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (io_ != nullptr) asio::post(*io_, std::move(work));
}

void HttpServerCore::Inbox::close() {
    std::lock_guard<std::mutex> lock(mutex_);
    io_ = nullptr;
}

void HttpServerCore::halt() {
    inbox_->close();
    if (!thread_.joinable()) return;
    io_.stop();
    thread_.join();
    // The thread is gone: nothing else touches the connections now. Their sockets close as the
    // last handlers holding them are destroyed with the io_context.
    auto open = std::move(connections_);
    connections_.clear();
    for (auto& [id, connection] : open) connection->shed();
}

void HttpServerCore::closed(ConnectionTable::Id id) {
    table_.remove(id);
    connections_.erase(id);
#if defined(__GLIBC__)
    // After a crowd has gone, the allocator keeps its freed buffers unless told to hand them back.
    if (connections_.empty()) malloc_trim(0);
#endif
}

void HttpServerCore::accept() {
    acceptor_.async_accept([this](const error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors, most likely: wait a moment rather than spin on the same error.
            log_("accept failed: " + error.message());
            acceptPause_.expires_after(std::chrono::milliseconds(100));
            acceptPause_.async_wait([this](const error_code& paused) {
                if (!paused) accept();
            });
            return;
        }
        admit(std::move(socket));
        accept();
    });
}

void HttpServerCore::admit(tcp::socket socket) {
    error_code code;
    tcp::endpoint remote = socket.remote_endpoint(code);
    if (code) return;  // already gone
    // An IPv6 client counts by its /64, so fresh addresses from one subscriber share one quota.
    std::string address = clientKey(remote.address().to_string());
    ConnectionTable::Admission admission = table_.admit(address, ConnectionTable::Clock::now());
    if (!admission.accepted) {
        std::string refusal = refusalText();
        socket.non_blocking(true, code);
        socket.write_some(asio::buffer(refusal), code);
        socket.shutdown(tcp::socket::shutdown_both, code);
        socket.close(code);
        return;
    }
    if (admission.shed) {
        if (auto found = connections_.find(*admission.shed); found != connections_.end()) {
            std::shared_ptr<HttpConnection> victim = found->second;
            victim->shed();
        }
    }
    // Without it, the second of two small writes waits for the peer's delayed ack (tens of ms).
    socket.set_option(tcp::no_delay(true), code);
    ConnectionTable::Id id = nextId_++;
    table_.add(id, address, ConnectionTable::Clock::now());
    auto connection = std::make_shared<HttpConnection>(std::move(socket), id, *this);
    connections_.emplace(id, connection);
    connection->start();
}

}  // namespace qb::server
