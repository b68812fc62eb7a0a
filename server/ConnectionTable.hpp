#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace qb::server {

// Who holds a connection and since when it has been waiting for a request head, so that the
// limits shed the connections that cost the most and give the least. Under pressure the one that
// has waited longest without sending a whole head goes first: among those that sent part of one
// (a slow client trickling header lines) before those that sent nothing yet. A kept-alive
// connection idle after an answer can go at once, whatever its age; only a new connection that
// sent nothing yet has a grace period (its bytes may not have been read yet), and only against
// other addresses: an address at its own limit gives up its oldest waiting connection, new or not.
// One busy with a request is never shed, and when no connection can give way the newcomer is
// refused.
class ConnectionTable {
public:
    using Id = std::uint64_t;
    using Clock = std::chrono::steady_clock;

    struct Admission {
        bool accepted = false;
        std::optional<Id> shed;  // the connection to close to make room, already taken off the table
    };

    ConnectionTable(unsigned connections, unsigned perAddress, Clock::duration grace)
        : connections_(connections), perAddress_(perAddress), grace_(grace) {}

    // Decides on a new connection from this address (any stable text per client address).
    Admission admit(const std::string& address, Clock::time_point now);

    // A new connection, waiting for its first head.
    void add(Id id, const std::string& address, Clock::time_point now);
    // The first bytes of a head arrived.
    void headStarted(Id id);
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
        bool started = false;   // part of the awaited head has arrived
        bool answered = false;  // kept alive after an answer: no grace any more
        Clock::time_point since;
    };

    // The one to shed, of one address or of all when address is null; ties go to the earlier one.
    std::optional<Id> sheddable(const std::string* address, Clock::time_point now) const;

    unsigned connections_;
    unsigned perAddress_;
    Clock::duration grace_;
    std::unordered_map<Id, Entry> entries_;
    std::unordered_map<std::string, unsigned> counts_;
};

}  // namespace qb::server
