/*
 * Wraps preference keys so that they read and assign like plain variables. The objects hold only a
 * key and, for two of the types, a default; conversions go through get() and assignments go
 * straight to the store, so no value is cached.
 */
#pragma once
// Typed views of one preference key that read and write the store on every use, so a value written
// anywhere is seen at once everywhere: `GlobalScript::totalCoins -= 5;`, `if (GlobalScript::getSound)`.
#include <cstdint>
#include <string>

#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Prefs.hpp"

namespace quibrant {

class BoolPref {
public:
    // Keeps the pointer and not a copy, so the key must outlive the object, as a string literal
    // does.
    constexpr BoolPref(const char* key, bool def) : key_(key), def_(def) {}
    // Assigning one preference to another would copy its key, not its value. Deleted, so such a
    // line does not compile; assign `other.get()` instead.
    BoolPref& operator=(const BoolPref&) = delete;

    bool get() const { return qb::getBool(qb::prefs(), key_, def_); }
    operator bool() const { return get(); }
    BoolPref& operator=(bool v) {
        qb::setBool(qb::prefs(), key_, v);
        return *this;
    }
    const char* key() const { return key_; }

private:
    const char* key_;
    bool def_;
};

class IntPref {
public:
    constexpr IntPref(const char* key, int32_t def) : key_(key), def_(def) {}
    IntPref& operator=(const IntPref&) = delete;

    int32_t get() const { return qb::prefs().getInt(key_, def_); }
    operator int32_t() const { return get(); }
    IntPref& operator=(int32_t v) {
        qb::prefs().setInt(key_, v);
        return *this;
    }
    // Reads, adds and writes back. A key not yet stored starts from the default: with default 100,
    // += 5 stores 105.
    IntPref& operator+=(int32_t d) { return *this = get() + d; }
    IntPref& operator-=(int32_t d) { return *this = get() - d; }
    const char* key() const { return key_; }

private:
    const char* key_;
    int32_t def_;
};

class StringPref {
public:
    constexpr StringPref(const char* key) : key_(key) {}
    StringPref& operator=(const StringPref&) = delete;

    std::string get() const { return qb::prefs().getString(key_, ""); }
    operator std::string() const { return get(); }
    StringPref& operator=(const std::string& v) {
        qb::prefs().setString(key_, v);
        return *this;
    }
    const char* key() const { return key_; }

private:
    const char* key_;
};

}  // namespace quibrant
