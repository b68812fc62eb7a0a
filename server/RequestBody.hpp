#pragma once

#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace qb::server {

// The body after one request head, framed by its Content-Length or chunked, decoded as the bytes
// arrive in any pieces, and held to a cap. Testable without a socket, like RequestHead.
class RequestBody {
public:
    enum class State {
        more,       // feed the next bytes
        done,       // the whole body is in body()
        tooLarge,   // it grew past the cap, or its framing outgrew what may be held unread
        malformed,  // a broken chunk
    };

    // head is a complete head that parseRequestHead accepted with a body.
    RequestBody(std::string_view head, std::size_t maxBytes);

    // Takes what it can from the bytes that came after the head (or after the previous call's
    // share) and returns how many it took: the rest is either an unfinished piece of framing, to be
    // fed again with what follows, or, once done, the start of the next request.
    std::size_t feed(std::string_view bytes);

    State state() const { return state_; }
    std::string& body() { return parser_.get().body(); }
    // Once done: whether the client may send another request on this connection.
    bool keepAlive() const { return parser_.keep_alive(); }

private:
    boost::beast::http::request_parser<boost::beast::http::string_body> parser_;
    State state_ = State::more;
};

}  // namespace qb::server
