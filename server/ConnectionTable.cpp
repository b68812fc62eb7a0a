#include "ConnectionTable.hpp"

namespace qb::server {

ConnectionTable::Admission ConnectionTable::admit(const std::string& address) {
    Admission admission;
    bool addressFull = fromAddress(address) >= perAddress_;
    if (!addressFull && entries_.size() < connections_) {
        admission.accepted = true;
        return admission;
    }
    // A full address gives up one of its own, so one client cannot push out the others.
    admission.shed = oldestWaiting(addressFull ? &address : nullptr);
    if (!admission.shed) return admission;
    remove(*admission.shed);
    admission.accepted = true;
    return admission;
}

void ConnectionTable::add(Id id, const std::string& address, Clock::time_point now) {
    auto [entry, added] = entries_.try_emplace(id, Entry{address, true, now});
    if (added) ++counts_[address];
}

void ConnectionTable::headArrived(Id id) {
    if (auto entry = entries_.find(id); entry != entries_.end()) entry->second.waiting = false;
}

void ConnectionTable::waiting(Id id, Clock::time_point now) {
    if (auto entry = entries_.find(id); entry != entries_.end()) {
        entry->second.waiting = true;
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

std::optional<ConnectionTable::Id> ConnectionTable::oldestWaiting(const std::string* address) const {
    std::optional<Id> oldest;
    Clock::time_point since{};
    for (const auto& [id, entry] : entries_) {
        if (!entry.waiting || (address != nullptr && entry.address != *address)) continue;
        if (!oldest || entry.since < since || (entry.since == since && id < *oldest)) {
            oldest = id;
            since = entry.since;
        }
    }
    return oldest;
}

}  // namespace qb::server
