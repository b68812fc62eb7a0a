#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace qb::server {

// One verified result, as the replay found it.
struct ScoreEntry {
    std::string board;  // "classic" or "daily"
    std::uint64_t seed = 0;
    std::string device;
    std::string day;  // UTC "YYYY-MM-DD": the daily board's day, else the day it arrived
    std::int64_t score = 0;
    std::int64_t best = 0;
    std::int64_t moves = 0;
    std::string events;  // the record's event list (JSON), to tell a continued daily game from a new one
};

// A device's best in a period.
struct Standing {
    std::string device;
    std::string name;  // empty when the device has not given one
    std::int64_t score = 0;
    std::int64_t best = 0;
    std::string day;
};

enum class Kept {
    Better,     // stored: the first result of that game, or better than the one kept
    NotBetter,  // the game's kept result is as good or better
    Practice,   // a daily board already played by this device that day in another game
};

// The stored event list `kept` is a prefix of `next`: the same game, continued after a revive.
bool continuesRecord(const std::string& kept, const std::string& next);

// The leader board's SQLite file (scores.sqlite in the data folder; WAL mode, bound values only). It
// holds device ids, names and verified scores, nothing else: no addresses. Opened when first needed
// and again after a failure, so a failing disk only makes these calls answer nothing (503).
class ScoreStore {
public:
    using Log = std::function<void(std::string_view line)>;

    ScoreStore(std::string folder, Log log);
    ~ScoreStore();
    ScoreStore(const ScoreStore&) = delete;
    ScoreStore& operator=(const ScoreStore&) = delete;

    // Keeps the best result per board, seed and device. On the daily board only the first game a
    // device played that day counts: a record that does not continue it is practice.
    std::optional<Kept> submit(const ScoreEntry& entry);
    bool setName(const std::string& device, const std::string& name);
    // Every device's best on `board` from day `fromDay` on (empty: all time), best first.
    std::optional<std::vector<Standing>> standings(const std::string& board, const std::string& fromDay);
    // The day's seed, drawn the first time that day is asked for and kept.
    std::optional<std::uint32_t> dailySeed(const std::string& day);

private:
    bool ready();
    bool fail(std::string_view what);
    void close();

    std::string folder_;
    std::string path_;
    Log log_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    bool failing_ = false;
};

}  // namespace qb::server
