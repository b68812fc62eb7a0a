#pragma once
// The saved game: the score and every block's number and coin flag, stored as one compact JSON text
// under "GameData" after every move that leaves a move open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/BlockData.hpp"

namespace quibrant {

/// The preference keys of one board's game in progress: the saved game, its record and the state of
/// the board's generator, written and cleared together.
struct GameSlot {
    const char* data;
    const char* record;
    const char* random;
};

struct GameData {
    int64_t cScore = 0;
    std::vector<BlockData> blockValue;  ///< one entry per cell, in board index order

    /// The shared record, empty until a stored game is loaded.
    static GameData& Instance();
    static void resetInstance();

    /// Records the current board and score and stores them.
    void SaveCurrentGame();
    /// Empties the record and stores the empty record.
    void ClearAllData();
    /// Writes the shared record to the store.
    static void Save();
    /// Loads the stored record; true when a usable text was found. A text that does not parse, or
    /// does not describe exactly the current board, counts as no saved game and is left in the store;
    /// the next Save() first keeps it whole under "GameData_unreadable".
    static bool GetData();

    static constexpr const char* kKey = "GameData";
    static constexpr GameSlot kClassic{kKey, "GameRecord", "GameRandom"};
    static constexpr GameSlot kDaily{"DailyGameData", "DailyGameRecord", "DailyGameRandom"};
    /// Process-wide: the game scene plays the day's shared board (its own saved game and record).
    static inline bool daily = false;
    static inline uint64_t dailySeed = 0;  ///< the day's board, as the server gave it
    static inline std::string dailyDate;   ///< its UTC day, "YYYY-MM-DD"
    static const GameSlot& slot() { return daily ? kDaily : kClassic; }
    static constexpr int64_t kMaxNumber = int64_t(1) << 50;
    /// Scores stop growing here instead of overflowing; a stored score above it is a damaged save.
    static constexpr int64_t kMaxScore = int64_t(1) << 62;

    std::string toJson() const;
    /// The record in `text`, or nothing when it is not a valid saved game of `cellCount` cells (any
    /// count when `cellCount` is negative).
    static std::optional<GameData> fromJson(const std::string& text, int cellCount);

private:
    static GameData instance;
    /// The stored text GetData() could not use, until Save() has set it aside.
    static std::string unreadable;
};

}  // namespace quibrant
