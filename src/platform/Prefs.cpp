#include "platform/Prefs.hpp"

namespace qb {
namespace {

const char* const kLowSuffix = "_lowBits";
const char* const kHighSuffix = "_highBits";

// C++20 defines both conversions as modular, so these are exact bit reinterpretations.
int32_t lowHalf(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
int32_t highHalf(int64_t v) { return static_cast<int32_t>(v >> 32); }

}  // namespace

int64_t getLong(const PrefStore& store, const std::string& key, int64_t def) {
    const int32_t low = store.getInt(key + kLowSuffix, lowHalf(def));
    const int32_t high = store.getInt(key + kHighSuffix, highHalf(def));
    // The low half goes through uint32_t so its sign bit does not spill into the high half.
    const uint64_t bits =
            (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
    return static_cast<int64_t>(bits);
}

void setLong(PrefStore& store, const std::string& key, int64_t value) {
    store.setInt(key + kLowSuffix, lowHalf(value));
    store.setInt(key + kHighSuffix, highHalf(value));
}

bool getBool(const PrefStore& store, const std::string& key, bool def) {
    return store.getInt(key, def ? 1 : 0) == 1;
}

void setBool(PrefStore& store, const std::string& key, bool value) { store.setInt(key, value ? 1 : 0); }

std::string unreadableKey(const std::string& key) { return key + "_unreadable"; }

bool keepUnreadable(PrefStore& store, const std::string& key, const std::string& text) {
    const std::string aside = unreadableKey(key);
    std::string kept = store.getString(aside, "");
    if (kept == text) return false;
    kept += kept.empty() ? text : "\n" + text;
    store.setString(aside, kept);
    return true;
}

}  // namespace qb
