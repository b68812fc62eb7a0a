#pragma once
// The game's side of the leader board: posts the record of every finished game with the player's
// name and a device id made once, keeps what cannot be sent yet in a small queue that goes out once
// the server answers again, and reads the boards and the day's shared board. App-wide.
#include <cstdint>
#include <string>
#include <string_view>

#include "board/GameRecord.hpp"
#include "platform/Component.hpp"
#include "platform/Function.hpp"
#include "platform/Json.hpp"
#include "platform/Signal.hpp"

namespace quibrant {

class LeaderboardClient : public qb::Behaviour<LeaderboardClient> {
public:
    static inline qb::Ref<LeaderboardClient> instance;

    std::string origin;  ///< the server, "" for the page's own

    enum class Outcome { None, Sending, Ranked, Practice, Refused, Offline };
    Outcome outcome = Outcome::None;  ///< of the newest submission
    std::string message;              ///< what the pop-up says about it
    qb::Signal<> changed;             ///< raised when `outcome` or the queue changes

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

    /// Queues the record (in place of a queued earlier state of the same game) and posts the queue.
    void Submit(const GameRecord& record);
    /// Posts what waits, oldest first; stops at the first that cannot reach the server. A new name not
    /// yet told to the server goes after them (a score that went carried it already).
    void Flush();
    /// Tells the server the player's name, which renames the device's rows; offline it waits.
    void Rename();
    int queued() const;

    /// The board's rows: the answer of GET /api/leaderboard, or ok false when offline.
    void FetchBoard(const std::string& board, const std::string& period,
                    qb::Function<void(bool ok, qb::Json answer)> done);
    /// The day's shared board: its UTC day and seed, or ok false.
    void FetchDaily(qb::Function<void(bool ok, std::string date, uint64_t seed)> done);

    /// Made once from the platform's entropy and kept under "DeviceId".
    static std::string deviceId();
    static std::string playerName();
    /// Stores the name when it is valid (`PlayerName`); false (and nothing stored) otherwise.
    static bool setPlayerName(const std::string& name);

    static constexpr const char* kDeviceKey = "DeviceId";
    static constexpr const char* kNameKey = "PlayerName";
    static constexpr const char* kQueueKey = "ScoreQueue";
    static constexpr const char* kNameUnsentKey = "NameUnsent";
    static constexpr size_t kMaxQueue = 20;
    static constexpr double kTimeoutSeconds = 15;

private:
    qb::Routine flushQueue();
    static bool nameUnsent();
    qb::Routine fetchBoard(std::string url, qb::Function<void(bool, qb::Json)> done);
    qb::Routine fetchDaily(std::string url, qb::Function<void(bool, std::string, uint64_t)> done);
    bool flushing_ = false;
};

}  // namespace quibrant
