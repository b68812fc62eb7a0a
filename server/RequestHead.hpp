#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Request.hpp"

namespace qb::server {

// One request head as read off a connection, bytes up to and including the blank line.
struct RequestHead {
    int refusal = 0;  // the error status to answer when the head is unusable, 0 when it is usable
    Request request;
    bool withBody = false;            // a Content-Length above 0 or a chunked body follows
    std::uint64_t contentLength = 0;  // as announced; 0 for a chunked body
    bool keepAlive = false;           // the client may send another request once this head is answered (never
                                      // with a body, whose own end decides that: see RequestBody)
    bool http10 = false;
};

// Parses a complete head. Refuses with 400 what is malformed (request line, header syntax,
// Content-Length, Transfer-Encoding, an HTTP/1.1 request without Host) and with 505 a version
// other than 1.0 and 1.1, and with 413 a Content-Length of digits too long to hold, since
// no cap could take that body. The path and query come through still percent-encoded.
RequestHead parseRequestHead(std::string_view head);

// The status for a head that outgrew the limit before its blank line: 414 while the request line
// itself is still unfinished, else 431.
int oversizedHeadStatus(std::string_view partial);

// Where the head ends in what has arrived so far (one past its blank line), or npos.
std::size_t headEnd(std::string_view received);

}  // namespace qb::server
