#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "board/GameRecord.hpp"
#include "ports/headless/Replayer.hpp"

namespace qb::server {

// Replays game records with the game's own code (the portable core on the headless port, nothing
// drawn). The engine behind it is one per process, so replays take turns.
class ScoreVerifier {
public:
    ScoreVerifier();
    ~ScoreVerifier();
    headless::ReplayResult verify(const quibrant::GameRecord& record);

private:
    std::mutex mutex_;
    std::unique_ptr<headless::Replayer> replayer_;
};

}  // namespace qb::server
