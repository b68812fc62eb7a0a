#include "ConnectionTable.hpp"

namespace qb::server {

ConnectionTable::Admission ConnectionTable::admit(const std::string& address, Clock::time_point now) {
    Admission admission;
    bool addressFull = fromAddress(address) >= perAddress_;
    if (!addressFull && entries_.size() < connections_) {
        admission.accepted = true;
        return admission;
    }
    // A full address gives up one of its own, so one client cannot push out the others.
    admission.shed = sheddable(addressFull ? &address : nullptr, now);
    if (!admission.shed) return admission;
    remove(*admission.shed);
    admission.accepted = true;
    return admission;
}

void ConnectionTable::add(Id id, const std::string& address, Clock::time_point now) {
    auto [entry, added] = entries_.try_emplace(id, Entry{address, true, false, false, now});
    if (added) ++counts_[address];
}

void ConnectionTable::headStarted(Id id) {
    if (auto entry = entries_.find(id); entry != entries_.end()) entry->second.started = true;
}

void ConnectionTable::headArrived(Id id) {
    if (auto entry = entries_.find(id); entry != entries_.end()) entry->second.waiting = false;
}

void ConnectionTable::waiting(Id id, Clock::time_point now) {
    if (auto entry = entries_.find(id); entry != entries_.end()) {
        entry->second.waiting = true;
        entry->second.started = false;
        entry->second.answered = true;
        entry->second.since = now;
    }
}

void ConnectionTable::remove(Id id) {
    auto entry = entries_.find(id);
    if (entry == entries_.end()) return;
    auto count = counts_.find(entry->second.address);
    if (--count->second == 0) counts_.erase(count);
    entries_.erase(entry);
}

unsigned ConnectionTable::fromAddress(const std::string& address) const {
    auto count = counts_.find(address);
    return count == counts_.end() ? 0 : count->second;
}

std::optional<ConnectionTable::Id> ConnectionTable::sheddable(const std::string* address,
                                                              Clock::time_point now) const {
    std::optional<Id> best;
    const Entry* chosen = nullptr;
    for (const auto& [id, entry] : entries_) {
        // One that sent nothing yet may be a newcomer whose bytes are not read yet: give it a
        // chance against other addresses. Within one address the grace would let a client that
        // reconnects fast enough lock its own address out.
        bool fresh = !entry.started && !entry.answered && now - entry.since < grace_;
        if (!entry.waiting || (fresh && address == nullptr)) continue;
        if (address != nullptr && entry.address != *address) continue;
        bool better = chosen == nullptr || (entry.started && !chosen->started) ||
                      (entry.started == chosen->started &&
                       (entry.since < chosen->since || (entry.since == chosen->since && id < *best)));
        if (better) {
            best = id;
            chosen = &entry;
        }
    }
    return best;
}

}  // namespace qb::server
