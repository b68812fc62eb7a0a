/*
 * Sends an HTTP request as raw bytes and splits the answer, so a test controls exactly what goes
 * over the wire. exchange() lets readAll() collect the bytes, then cuts them into status, headers
 * and body. The body is not decoded: chunk framing or compression would stay in it. request()
 * builds well-formed text for exchange() and asks for the close that ends the read before the
 * time-out.
 */
#include "RawHttpClient.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>

namespace qb::server::test {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    // The length check comes first so that b[i] stays in range; the casts are needed because
    // tolower() is undefined for negative char values.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string readAll(std::uint16_t port, const std::string& rawRequest) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::size_t sent = 0;
        while (sent < rawRequest.size()) {
            ssize_t n = ::send(fd, rawRequest.data() + sent, rawRequest.size() - sent, MSG_NOSIGNAL);
            // A failed or timed-out send still goes on to read, since the server may have answered
            // before taking the whole request.
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        char buffer[16384];
        while (received.size() < 4 * 1024 * 1024) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // 0 is the close, -1 an error or the time-out; what came before is kept.
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return received;
}

}  // namespace

std::string HttpReply::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (sameName(key, name)) return value;
    return {};
}

bool HttpReply::has(std::string_view name) const {
    for (const auto& header : headers)
        if (sameName(header.first, name)) return true;
    return false;
}

HttpReply exchange(std::uint16_t port, const std::string& rawRequest) {
    HttpReply reply;
    std::string raw = readAll(port, rawRequest);
    std::size_t headEnd = raw.find("\r\n\r\n");
    // "HTTP/1.1 200" is 12 characters with the code at index 9; a shorter or unfinished head
    // returns with status 0.
    if (raw.rfind("HTTP/1.", 0) != 0 || headEnd == std::string::npos || raw.size() < 12) return reply;
    reply.status = std::stoi(raw.substr(9, 3));
    std::size_t line = raw.find("\r\n") + 2;
    // The last header ends at headEnd itself; with no headers, line starts past headEnd and the
    // loop is skipped.
    while (line < headEnd) {
        std::size_t end = raw.find("\r\n", line);
        std::string text = raw.substr(line, end - line);
        std::size_t colon = text.find(':');
        if (colon != std::string::npos) {
            std::size_t valueStart = text.find_first_not_of(' ', colon + 1);
            reply.headers.emplace_back(text.substr(0, colon),
                                       valueStart == std::string::npos ? "" : text.substr(valueStart));
        }
        line = end + 2;
    }
    reply.body = raw.substr(headEnd + 4);
    return reply;
}

std::string request(std::string_view method, std::string_view target,
                    const std::vector<std::string>& extraHeaders) {
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const std::string& header : extraHeaders) text += header + "\r\n";
    return text + "Connection: close\r\n\r\n";
}

}  // namespace qb::server::test
