#pragma once

#include <cstdint>
#include <string>

namespace qb::server::test {

// One client connection held open by a test, from a chosen loopback address, to watch what the
// server does with it: whether it closes it, and what it sends.
class RawConnection {
public:
    // Connects from source (any 127.0.0.0/8 address) to 127.0.0.1:port. A small receiveBuffer
    // keeps the server from finishing a large answer while the test does not read.
    RawConnection(std::uint16_t port, const std::string& source = "127.0.0.1", int receiveBuffer = 0);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }
    // False once the server has closed the connection.
    bool send(const std::string& bytes);
    // Reads whatever arrives until the server closes the connection or waitMs pass; true when it
    // closed. What came is in received().
    bool closesWithin(int waitMs);
    // True while the server has neither closed the connection nor sent anything on it.
    bool quietAndOpen();
    const std::string& received() const { return received_; }

private:
    int fd_ = -1;
    std::string received_;
};

}  // namespace qb::server::test
