#pragma once

#include <cstdint>
#include <string>

#include "Response.hpp"

namespace qb::server {

// The status line and header block of an answer as it goes on the wire: the handler's headers
// (any whose name is not a token or whose value could split the head, and the framing ones this
// function owns, are dropped), the
// security headers, a plain-text Content-Type where the handler set none, Date, Content-Length
// and Connection. A 304 (and any status that cannot carry a body) gets neither length nor type.
std::string responseHead(const Response& response, std::uint64_t contentLength, bool keepAlive, bool http10);

// Whether a status may carry a body at all (not 1xx, 204, 304).
bool statusHasBody(int status);

}  // namespace qb::server
