#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb::server::test {

struct HttpReply {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Value of the first header with this name (case-insensitive), or "" when absent.
    std::string header(std::string_view name) const;
    bool has(std::string_view name) const;
};

// Sends raw bytes to 127.0.0.1:port and reads the reply until the server closes the connection
// (send "Connection: close"), a 5 s receive time-out, or 4 MiB, whichever comes first.
// status stays 0 when nothing parseable came back.
HttpReply exchange(std::uint16_t port, const std::string& rawRequest);

// A GET or HEAD request with "Connection: close" and any extra header lines ("Name: value").
std::string request(std::string_view method, std::string_view target,
                    const std::vector<std::string>& extraHeaders = {});

}  // namespace qb::server::test
