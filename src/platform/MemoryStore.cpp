/*
 * Keeps preferences in one map whose values remember their kind. A setter replaces what the key
 * held, kind included, and a typed getter returns its default for a value of the other kind as
 * well as for a missing key.
 */
#include "platform/MemoryStore.hpp"

namespace qb {

bool MemoryStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// The pointer leads into the map: clear() invalidates it, and a later set changes what it shows.
const PrefValue* MemoryStore::find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t MemoryStore::getInt(const std::string& key, int32_t def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const int32_t* value = std::get_if<int32_t>(&it->second);
    return value != nullptr ? *value : def;
}

void MemoryStore::setInt(const std::string& key, int32_t value) { values_[key] = value; }

std::string MemoryStore::getString(const std::string& key, const std::string& def) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : def;
}

void MemoryStore::setString(const std::string& key, const std::string& value) { values_[key] = value; }

std::vector<std::pair<std::string, PrefValue>> MemoryStore::entries() const {
    return {values_.begin(), values_.end()};
}

void MemoryStore::clear() { values_.clear(); }

}  // namespace qb
