#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace qb::server {

// Who holds a connection and since when it has been waiting for a request head, so that the
// limits shed the connections that cost the most and give the least: under pressure, the one
// that has waited longest without sending a whole head goes first (a slow client trickling
// header lines, or a keep-alive connection left idle). A connection busy with a request is never
// shed; only when every connection is busy is a newcomer refused.
class ConnectionTable {
public:
    using Id = std::uint64_t;
    using Clock = std::chrono::steady_clock;

    struct Admission {
        bool accepted = false;
        std::optional<Id> shed;  // the connection to close to make room, already taken off the table
    };

    ConnectionTable(unsigned connections, unsigned perAddress)
        : connections_(connections), perAddress_(perAddress) {}

    // Decides on a new connection from this address (any stable text per client address).
    Admission admit(const std::string& address);

    // A new connection, waiting for its first head.
    void add(Id id, const std::string& address, Clock::time_point now);
    void headArrived(Id id);
    // Answered and kept alive: waiting for its next head from now on.
    void waiting(Id id, Clock::time_point now);
    void remove(Id id);

    std::size_t size() const { return entries_.size(); }
    unsigned fromAddress(const std::string& address) const;

private:
    struct Entry {
        std::string address;
        bool waiting = true;
        Clock::time_point since;
    };

    // Of one address, or of all when address is null; ties go to the earlier connection.
    std::optional<Id> oldestWaiting(const std::string* address) const;

    unsigned connections_;
    unsigned perAddress_;
    std::unordered_map<Id, Entry> entries_;
    std::unordered_map<std::string, unsigned> counts_;
};

}  // namespace qb::server
