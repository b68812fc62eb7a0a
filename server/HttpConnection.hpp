#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <optional>
#include <string>

#include "ConnectionTable.hpp"
#include "RequestBody.hpp"
#include "RequestHead.hpp"
#include "Response.hpp"

namespace qb::server {

class HttpServerCore;

// One client connection: reads a head against the head deadline, then any body against the body
// deadline, answers, and either waits for the next head (keep-alive) or closes. Lives on the
// server's thread.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(boost::asio::ip::tcp::socket socket, ConnectionTable::Id id, HttpServerCore& core);

    void start();
    // Closes at once; the pending read or write ends and the connection reports itself closed.
    void shed();

private:
    void readHead();
    void tryHead();
    void handleHead(std::size_t end);
    enum class Reading { head, body };
    void readMore(Reading reading);
    void readPiece(Reading reading);
    void tryBody();
    void respond(Request& request, bool keepAlive, bool http10);
    void refuse(int status);
    void answer(Response response, bool headOnly, bool keepAlive, bool http10);
    void send();
    void waitToSend();
    void answered();
    void lingerAndClose();
    void drain();
    void close();
    // Closes the connection unless re-armed or cancelled before then.
    void armDeadline(unsigned seconds);

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer deadline_;
    ConnectionTable::Id id_;
    HttpServerCore& core_;
    std::string peer_, local_;  // for Request::peer and Request::local
    std::string received_;      // read but not yet parsed, possibly the start of a later request
    RequestHead head_;          // the request whose body is being read
    std::optional<RequestBody> body_;
    std::string out_;  // the answer's head and any body in memory, or what is drained while lingering
    std::size_t outSent_ = 0;
    Response response_;  // its file, sent after out_
    std::uint64_t fileSent_ = 0;
    bool sendArmed_ = false;  // the send deadline runs for this answer
    std::size_t sentSinceArm_ = 0;
    bool keepAlive_ = false;
    unsigned deadlineGeneration_ = 0;  // a timer that fired just before a re-arm must not close
    bool closed_ = false;
};

}  // namespace qb::server
