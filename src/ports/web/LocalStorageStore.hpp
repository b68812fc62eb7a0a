#pragma once
// The preference store over the browser's localStorage. Keys are prefixed "quibrant:" and values carry
// their kind ("i:42", "s:text") so that integers and strings come back as they went in. Every value is
// also kept in memory: a full or refused storage logs an error and the game goes on with what it set.
// A stored value the store cannot read (no kind, an integer out of range, half a UTF-16 surrogate pair
// in its key or text) is moved, exactly as it was, to its key + "_unreadable" and reads as unset.
// A value set to what the store already holds is not written again (a move sets the best score's two
// halves, of which the high one hardly ever changes). A value whose write was refused is written again
// the next time it is set.
// Writes made in a frame wait for the page's next idle moment, so that a move's save costs its frame
// nothing: the values set since the last write go out together, each key once with its newest value,
// in the order they were first set. The page writes them at once when it is hidden or left, and before
// anything reads the browser's storage (window.quibrant.state()); a set outside a frame (a tap on the
// page's own dialog) or while the page is hidden is written straight away, with those that wait. Only
// a crash in that short wait can lose what it holds.
#include <string>
#include <vector>

#include "platform/MemoryStore.hpp"
#include "platform/PrefStore.hpp"

namespace qb::web {

class LocalStorageStore : public PrefStore {
public:
    static constexpr const char* kPrefix = "quibrant:";

    /// The page's one store: the one its qb_store_flush writes out.
    LocalStorageStore();

    /// Reads every stored key of the game, one by one, setting aside the unreadable ones. Called once,
    /// when the debug log is set up, so that what it sets aside is reported.
    void load();

    bool hasKey(const std::string& key) const override;
    int32_t getInt(const std::string& key, int32_t def = 0) const override;
    void setInt(const std::string& key, int32_t value) override;
    std::string getString(const std::string& key, const std::string& def = "") const override;
    void setString(const std::string& key, const std::string& value) override;
    std::vector<std::pair<std::string, PrefValue>> entries() const override;
    void clear() override;

    /// Writes every value set since the last write to the browser's storage now.
    void flush();

    /// The stored text of a value, and back; false for text that is neither kind.
    static std::string encode(const PrefValue& value);
    static bool decode(const std::string& text, PrefValue& out);

private:
    /// Whether the browser holds this very value (and kind) under the key, as the store last wrote it.
    template <typename T>
    bool holds(const std::string& key, const T& value) const;
    void later(const std::string& key);
    void write(const std::string& key, const PrefValue& value);

    MemoryStore values_;
    MemoryStore unsaved_;             // 1 for a key whose last write the browser refused
    std::vector<std::string> dirty_;  // set since the last write, in the order first set
    bool flushAsked_ = false;         // the page was asked to call flush() when idle
};

}  // namespace qb::web
