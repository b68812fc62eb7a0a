#include "ports/web/LocalStorageStore.hpp"

#include <emscripten.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/Log.hpp"

// clang-format off
// Loading goes key by key, so that one value the game cannot read costs that value only. The game's
// keys and their texts wait in Module.qbStoreRows until the store has read them. A lone UTF-16
// surrogate (half a pair, which no UTF-8 text can hold) makes a key or value unreadable as it stands.
EM_JS(int, qb_js_store_load, (const char* prefix), {
    const p = UTF8ToString(prefix), rows = [];
    // The text with every lone surrogate as U+FFFD; null when it has none.
    const mended = (s) => {
        let out = "", lone = false;
        for (let i = 0; i < s.length; ++i) {
            const c = s.charCodeAt(i), d = s.charCodeAt(i + 1);
            if (c >= 0xD800 && c <= 0xDBFF && d >= 0xDC00 && d <= 0xDFFF) {
                out += s[i] + s[++i];
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                out += String.fromCharCode(0xFFFD);
                lone = true;
            } else {
                out += s[i];
            }
        }
        return lone ? out : null;
    };
    try {
        const keys = [];
        for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (k !== null && k.startsWith(p)) keys.push(k);
        }
        for (const k of keys) {
            const v = localStorage.getItem(k);
            if (v === null) continue;
            const name = k.substring(p.length), mendedName = mended(name);
            rows.push({ k, v, name, whole: mendedName === null && mended(v) === null, shown: mendedName || name });
        }
    } catch (e) {}
    Module.qbStoreRows = rows;
    return rows.length;
});
// A row's name (part 0), value (1) or printable name (2) as UTF-8 (malloc'd; the caller frees it),
// its length in *length; null for the name or value of a row that is not whole.
EM_JS(char*, qb_js_store_text, (int row, int part, int* length), {
    const r = (Module.qbStoreRows || [])[row];
    if (!r || (part < 2 && !r.whole)) return 0;
    const s = part === 0 ? r.name : part === 1 ? r.v : r.shown;
    const size = lengthBytesUTF8(s) + 1, ptr = _malloc(size);
    stringToUTF8(s, ptr, size);
    HEAP32[length >> 2] = size - 1;
    return ptr;
});
// Moves a row's value, exactly as stored, to its key + suffix (after what an earlier damage left
// there, on a line of its own); 0 when the browser refused the write, and the row stays.
EM_JS(int, qb_js_store_set_aside, (int row, const char* suffix), {
    const r = (Module.qbStoreRows || [])[row];
    if (!r) return 0;
    try {
        const to = r.k + UTF8ToString(suffix), kept = localStorage.getItem(to);
        if (kept !== r.v) localStorage.setItem(to, kept === null ? r.v : kept + "\n" + r.v);
        localStorage.removeItem(r.k);
        return 1;
    } catch (e) {
        return 0;
    }
});
EM_JS(void, qb_js_store_loaded, (), { delete Module.qbStoreRows; });
EM_JS(int, qb_js_store_set, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// Whether writes may wait for the page's call of qb_store_flush (1), which `ask` asks for; 0 when they are
// to be made now: the page is hidden (it may be closed without another word), or not in a frame.
EM_JS(int, qb_js_store_later, (int ask), {
    const web = Module.qbWeb;
    return web && web.saveLater && !document.hidden && web.saveLater(ask) ? 1 : 0;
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

namespace {

constexpr const char* kAsideSuffix = "_unreadable";

// The store the page's qb_store_flush writes out (the page makes one, and keeps it).
LocalStorageStore* live = nullptr;

std::optional<std::string> rowText(int row, int part) {
    int length = 0;
    char* raw = qb_js_store_text(row, part, &length);
    if (!raw) return std::nullopt;
    std::string text(raw, static_cast<size_t>(length));
    std::free(raw);
    return text;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

LocalStorageStore::LocalStorageStore() { live = this; }

void LocalStorageStore::load() {
    // Every unreadable value is set aside first: a move can add to a kept copy that the second
    // reading then sees as it now stands.
    int rows = qb_js_store_load(kPrefix);
    bool moved = false;
    for (int i = 0; i < rows; ++i) {
        PrefValue v;
        std::optional<std::string> name = rowText(i, 0), text = rowText(i, 1);
        if (name && text && decode(*text, v)) continue;
        const std::string shown = rowText(i, 2).value_or("?");
        if (endsWith(shown, kAsideSuffix)) {
            // Already a kept copy: moving it again would only lengthen its name at every start.
            debug::logError("Preference store: " + shown + " cannot be read and is left as it is");
        } else if (qb_js_store_set_aside(i, kAsideSuffix)) {
            moved = true;
            debug::logError("Preference store: the value of " + shown + " cannot be read; it is kept under " +
                            shown + kAsideSuffix + " and " + shown + " reads as unset");
        } else {
            debug::logError("Preference store: the value of " + shown +
                            " cannot be read and could not be set aside; it reads as unset");
        }
    }
    if (moved) rows = qb_js_store_load(kPrefix);
    for (int i = 0; i < rows; ++i) {
        PrefValue v;
        std::optional<std::string> name = rowText(i, 0), text = rowText(i, 1);
        if (!name || !text || !decode(*text, v)) continue;
        if (auto* n = std::get_if<int32_t>(&v))
            values_.setInt(*name, *n);
        else
            values_.setString(*name, std::get<std::string>(v));
    }
    qb_js_store_loaded();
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

template <typename T>
bool LocalStorageStore::holds(const std::string& key, const T& value) const {
    const PrefValue* held = values_.find(key);
    const T* same = held ? std::get_if<T>(held) : nullptr;
    return same && *same == value && unsaved_.getInt(key, 0) == 0;
}

void LocalStorageStore::setInt(const std::string& key, int32_t value) {
    if (holds(key, value)) return;
    values_.setInt(key, value);
    later(key);
}
void LocalStorageStore::setString(const std::string& key, const std::string& value) {
    if (holds(key, value)) return;
    values_.setString(key, value);
    later(key);
}

void LocalStorageStore::later(const std::string& key) {
    if (std::find(dirty_.begin(), dirty_.end(), key) == dirty_.end()) dirty_.push_back(key);
    if (qb_js_store_later(flushAsked_ ? 0 : 1))
        flushAsked_ = true;
    else
        flush();
}

void LocalStorageStore::flush() {
    flushAsked_ = false;
    std::vector<std::string> keys;
    keys.swap(dirty_);
    for (const std::string& key : keys)
        if (const PrefValue* value = values_.find(key)) write(key, *value);
}

void LocalStorageStore::write(const std::string& key, const PrefValue& value) {
    if (qb_js_store_set((kPrefix + key).c_str(), encode(value).c_str())) {
        if (unsaved_.getInt(key, 0) != 0) unsaved_.setInt(key, 0);
        return;
    }
    unsaved_.setInt(key, 1);
    debug::logError("Preference store: could not save " + key + ", the browser's storage is full or refused");
}

std::vector<std::pair<std::string, PrefValue>> LocalStorageStore::entries() const {
    return values_.entries();
}

void LocalStorageStore::clear() {
    dirty_.clear();
    values_.clear();
    unsaved_.clear();
    qb_js_store_clear(kPrefix);
}

}  // namespace qb::web

/// The page's call to write the values that wait (when it is idle, hidden or left, and before it reads
/// the browser's storage).
extern "C" EMSCRIPTEN_KEEPALIVE void qb_store_flush() {
    if (qb::web::live) qb::web::live->flush();
}
