#include "ports/web/LocalStorageStore.hpp"

#include <emscripten.h>

#include <climits>
#include <cstdlib>

#include "platform/Json.hpp"
#include "platform/Log.hpp"

// clang-format off
// Every "quibrant:" key with its text, as one JSON object (malloc'd; the caller frees it).
EM_JS(char*, qb_js_store_load, (const char* prefix), {
    const p = UTF8ToString(prefix), out = {};
    try {
        for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (k !== null && k.startsWith(p)) out[k.substring(p.length)] = localStorage.getItem(k);
        }
    } catch (e) {}
    const json = JSON.stringify(out), size = lengthBytesUTF8(json) + 1, ptr = _malloc(size);
    stringToUTF8(json, ptr, size);
    return ptr;
});
EM_JS(int, qb_js_store_set, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, qb_js_store_clear, (const char* prefix), {
    const p = UTF8ToString(prefix);
    try {
        const doomed = [];
        for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (k !== null && k.startsWith(p)) doomed.push(k);
        }
        doomed.forEach((k) => localStorage.removeItem(k));
    } catch (e) {}
});
// clang-format on

namespace qb::web {

LocalStorageStore::LocalStorageStore() {
    char* raw = qb_js_store_load(kPrefix);
    const Json stored = Json::parse(raw);
    std::free(raw);
    if (!stored.is_object()) return;
    for (auto& [key, text] : stored.members()) {
        PrefValue v;
        if (!text.is_string() || !decode(text.get<std::string>(), v)) continue;
        if (auto* i = std::get_if<int32_t>(&v))
            values_.setInt(key, *i);
        else
            values_.setString(key, std::get<std::string>(v));
    }
}

std::string LocalStorageStore::encode(const PrefValue& value) {
    if (auto* i = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*i);
    return "s:" + std::get<std::string>(value);
}

bool LocalStorageStore::decode(const std::string& text, PrefValue& out) {
    if (text.rfind("s:", 0) == 0) {
        out = text.substr(2);
        return true;
    }
    if (text.rfind("i:", 0) != 0 || text.size() < 3) return false;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str() + 2, &end, 10);
    if (*end != '\0' || n < INT32_MIN || n > INT32_MAX) return false;
    out = static_cast<int32_t>(n);
    return true;
}

bool LocalStorageStore::hasKey(const std::string& key) const { return values_.hasKey(key); }

int32_t LocalStorageStore::getInt(const std::string& key, int32_t def) const {
    return values_.getInt(key, def);
}

std::string LocalStorageStore::getString(const std::string& key, const std::string& def) const {
    return values_.getString(key, def);
}

void LocalStorageStore::setInt(const std::string& key, int32_t value) {
    values_.setInt(key, value);
    write(key, value);
}
void LocalStorageStore::setString(const std::string& key, const std::string& value) {
    values_.setString(key, value);
    write(key, value);
}

void LocalStorageStore::write(const std::string& key, const PrefValue& value) {
    if (!qb_js_store_set((kPrefix + key).c_str(), encode(value).c_str()))
        debug::logError("Preference store: could not save " + key +
                        ", the browser's storage is full or refused");
}

std::vector<std::pair<std::string, PrefValue>> LocalStorageStore::entries() const {
    return values_.entries();
}

void LocalStorageStore::clear() {
    values_.clear();
    qb_js_store_clear(kPrefix);
}

}  // namespace qb::web
