#pragma once
// Plays a game record again on the headless port: the real "NewGame" scene, seeded with the record's
// seed, each merge, undo and revive applied through the board's own steps. What it reports comes from
// the replay alone; a record that does not replay is refused with the first reason.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "board/GameRecord.hpp"
#include "ports/headless/HeadlessApp.hpp"

namespace quibrant {
class GameMaster;
}

namespace qb::headless {

struct ReplayResult {
    bool ok = false;
    std::string error;  ///< the first reason the record does not replay
    int64_t score = 0;
    int64_t best = 0;    ///< the largest number the board held
    int moves = 0;       ///< merged chains (undone ones included)
    bool ended = false;  ///< the replay stops on a finished game
};

class Replayer {
public:
    /// A replay stops, refused, past this much wall-clock time.
    static constexpr double kDefaultTimeLimit = 2.0;
    /// Frame time of a replay: nothing that decides the board depends on it.
    static constexpr double kFrameSeconds = 0.05;

    ReplayResult replay(const quibrant::GameRecord& record, double timeLimitSeconds = kDefaultTimeLimit);
    /// Parses and replays; an unreadable record is refused with the parser's reason.
    ReplayResult replayText(std::string_view json, double timeLimitSeconds = kDefaultTimeLimit);

    /// Called after every event is applied, with the event's position (tests compare boards).
    std::function<void(size_t, const quibrant::GameMaster&)> onEvent;

private:
    HeadlessApp app_;
};

}  // namespace qb::headless
