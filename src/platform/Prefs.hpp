#pragma once

#include <cstdint>
#include <string>

#include "platform/PrefStore.hpp"

namespace qb {

// A 64-bit value is kept as two signed 32-bit halves under key + "_lowBits" and key + "_highBits".
// Each half is read with the matching half of def, so a store holding only one half still reads
// sensibly.
int64_t getLong(const PrefStore& store, const std::string& key, int64_t def = 0);
void setLong(PrefStore& store, const std::string& key, int64_t value);

// A boolean is the integer 1 (true) or 0 (false). It reads true exactly when the stored integer is
// 1; an absent key (or one holding a string) reads as def.
bool getBool(const PrefStore& store, const std::string& key, bool def);
void setBool(PrefStore& store, const std::string& key, bool value);

// Before a stored text the game cannot read is rewritten, the old text is kept whole under key +
// "_unreadable", after whatever an earlier damage left there (on a line of its own), so that no
// record is lost that could still be recovered by hand. False when that text is kept already.
bool keepUnreadable(PrefStore& store, const std::string& key, const std::string& text);
std::string unreadableKey(const std::string& key);

}  // namespace qb
