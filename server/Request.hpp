#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb::server {

// One request as a handler sees it, detached from the HTTP library so handlers are testable
// without a socket. The path and the query arguments are exactly as sent: still percent-encoded
// (decode them with percentDecode).
struct Request {
    std::string method;
    std::string path;                                            // without the query
    std::vector<std::pair<std::string, std::string>> headers;    // names in lower case
    std::vector<std::pair<std::string, std::string>> arguments;  // query, in order
    std::string body;                                            // empty for GET and HEAD
    // Where the connection comes from and what it reached, filled in by the server (empty when a
    // test builds a request by hand): the peer's address ("127.0.0.1", "::1") and the local
    // address and port as a Host header names them ("127.0.0.1:8080", "[::1]:8080").
    std::string peer;
    std::string local;

    // First value of a header, by case-insensitive name.
    std::optional<std::string_view> header(std::string_view name) const;
};

}  // namespace qb::server
