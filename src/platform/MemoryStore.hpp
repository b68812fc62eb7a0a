#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/PrefStore.hpp"

namespace qb {

// Preferences that live only as long as the process: tests, the headless driver, and the cache
// behind FileStore.
class MemoryStore final : public PrefStore {
public:
    bool hasKey(const std::string& key) const override;
    int32_t getInt(const std::string& key, int32_t def = 0) const override;
    void setInt(const std::string& key, int32_t value) override;
    std::string getString(const std::string& key, const std::string& def = "") const override;
    void setString(const std::string& key, const std::string& value) override;
    std::vector<std::pair<std::string, PrefValue>> entries() const override;
    void clear() override;
    /// The value under `key` with its kind, or null: for a caller that compares values of either kind.
    const PrefValue* find(const std::string& key) const;

private:
    std::map<std::string, PrefValue> values_;  // ordered, so entries() comes out sorted by key
};

}  // namespace qb
