/*
 * Holds one TCP connection to a loopback server open so a test can watch how the server treats it.
 * The constructor leaves fd_ at -1 on failure, and send(), closesWithin() and quietAndOpen() check
 * that first, so a failed connection counts as closed. closesWithin() moves what arrives into
 * received_, while quietAndOpen() only peeks and so loses no bytes for a later read.
 */
#include "RawConnection.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace qb::server::test {

RawConnection::RawConnection(std::uint16_t port, const std::string& source, int receiveBuffer) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    // Set before connect(), because TCP settles the window scale in the handshake.
    if (receiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // bind() before connect() fixes the source address; port 0 lets the kernel pick one.
    if (::inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

RawConnection::~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawConnection::send(const std::string& bytes) {
    return fd_ >= 0 &&
           ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool RawConnection::closesWithin(int waitMs) {
    if (fd_ < 0) return true;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    char buffer[16384];
    while (true) {
        auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wanted{fd_, POLLIN, 0};
        // A time-out or an interrupted poll goes round again, and the deadline check above
        // decides.
        if (::poll(&wanted, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;  // closed or reset
        if (n > 0) received_.append(buffer, static_cast<std::size_t>(n));
    }
}

bool RawConnection::quietAndOpen() {
    if (fd_ < 0) return false;
    char byte;
    ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    // 0 would mean closed and 1 a waiting byte; EAGAIN means neither.
    return n < 0 && errno == EAGAIN;
}

}  // namespace qb::server::test
