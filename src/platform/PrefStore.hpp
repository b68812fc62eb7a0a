#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace qb {

// A stored value is either kind; the 64-bit and boolean encodings live in Prefs.hpp.
using PrefValue = std::variant<int32_t, std::string>;

// Key-value store behind every lasting value of the game. Reads never fail: an absent key, or a key
// holding the other kind, reads as the default. A set replaces the key's value whatever kind it held.
class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual bool hasKey(const std::string& key) const = 0;
    virtual int32_t getInt(const std::string& key, int32_t def = 0) const = 0;
    virtual void setInt(const std::string& key, int32_t value) = 0;
    virtual std::string getString(const std::string& key, const std::string& def = "") const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;

    // Every key with its value, sorted by key (for the driver and tests).
    virtual std::vector<std::pair<std::string, PrefValue>> entries() const = 0;

    // Tests and the driver's boot only; the game never deletes a key.
    virtual void clear() = 0;
};

}  // namespace qb
