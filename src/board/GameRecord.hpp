#pragma once
// What the player did in one game, in order, with everything needed to play it again: the seed of the
// board's generator, the board's size and refill chances, and each merged chain, undo and revive. The
// leader board's server replays it with the game's own rules instead of taking a score on trust.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quibrant {

struct RecordEvent {
    enum class Kind { Chain, Undo, Revive };
    Kind kind = Kind::Chain;
    std::vector<int> chain;  ///< board indices in selection order (a chain only)
    bool video = false;      ///< a revive paid with a rewarded video rather than coins

    static RecordEvent merge(std::vector<int> cells) { return {Kind::Chain, std::move(cells), false}; }
    static RecordEvent undo() { return {Kind::Undo, {}, false}; }
    static RecordEvent revive(bool byVideo) { return {Kind::Revive, {}, byVideo}; }
};

/// The chances that decide refills and coins, as the scene sets them.
struct RefillParams {
    float weak1 = 0, weak2 = 0, medium = 0, big = 0, coin = 0;
    bool operator==(const RefillParams&) const = default;
};

struct GameRecord {
    static constexpr int kVersion = 1;
    /// Larger records are refused unread: a real game stays far below both.
    static constexpr size_t kMaxEvents = 20000;
    static constexpr size_t kMaxBytes = 512 * 1024;
    /// Seeds fit a double exactly, so a script on the page reads them without rounding.
    static constexpr uint64_t kSeedMask = (uint64_t(1) << 53) - 1;

    int version = kVersion;
    std::string board = "classic";  ///< "classic" or "daily"
    std::string date;               ///< the daily board's day ("YYYY-MM-DD"); empty for classic
    uint64_t seed = 0;
    int columns = 0, rows = 0;
    RefillParams refill;
    std::string app;  ///< the app version that played it
    std::vector<RecordEvent> events;

    bool empty() const { return seed == 0 && events.empty() && columns == 0; }
    std::string toJson() const;
    /// The same text with the events given already written (each as writeEvent writes it, apart by
    /// commas) instead of `events`.
    std::string toJson(std::string_view eventsText) const;
    /// The events' text in the record: each as writeEvent writes it, apart by commas.
    std::string eventsJson() const;
    /// One event's text in the record, appended to `out`.
    static void writeEvent(const RecordEvent& e, std::string& out);
    /// The record in `text`, or nothing with the first reason in `error`. Only the form is checked
    /// here; whether the moves are legal is for a replay to find.
    static std::optional<GameRecord> fromJson(std::string_view text, std::string* error = nullptr);
};

}  // namespace quibrant
