#include "RequestBody.hpp"

#include <boost/beast/http/error.hpp>

namespace qb::server {
namespace {

namespace http = boost::beast::http;

// A chunk-size line or the trailer must be whole before the parser takes it; beyond this many
// unread bytes the client is sending framing, not a body.
constexpr std::size_t kFramingBytes = 4096;

}  // namespace

RequestBody::RequestBody(std::string_view head, std::size_t maxBytes) {
    parser_.header_limit(static_cast<std::uint32_t>(head.size() + kFramingBytes));
    parser_.body_limit(maxBytes);
    parser_.eager(false);
    boost::system::error_code error;
    parser_.put(boost::asio::buffer(head.data(), head.size()), error);
    if (error == http::error::body_limit)
        state_ = State::tooLarge;
    else if (error || !parser_.is_header_done())
        state_ = State::malformed;
    else if (parser_.is_done())
        state_ = State::done;
    parser_.eager(true);
}

std::size_t RequestBody::feed(std::string_view bytes) {
    if (state_ != State::more) return 0;
    boost::system::error_code error;
    std::size_t taken = parser_.put(boost::asio::buffer(bytes.data(), bytes.size()), error);
    if (error == http::error::need_more) error = {};
    if (error == http::error::body_limit || error == http::error::header_limit)
        state_ = State::tooLarge;
    else if (error)
        state_ = State::malformed;
    else if (parser_.is_done())
        state_ = State::done;
    else if (bytes.size() - taken > kFramingBytes)
        state_ = State::tooLarge;
    return taken;
}

}  // namespace qb::server
