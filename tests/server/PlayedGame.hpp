#pragma once

#include <cstdint>
#include <string>

#include "board/GameRecord.hpp"

namespace qb::server::test {

struct PlayedGame {
    quibrant::GameRecord record;
    std::int64_t score = 0;
    bool ended = false;
};

// A game played by touch through the automation driver with random legal chains, until it ends or
// `moves` chains were drawn. With `dailyDate` set, the day's board of seed `dailySeed`.
PlayedGame playGame(std::uint64_t bootSeed, int moves, const std::string& dailyDate = "",
                    std::uint64_t dailySeed = 0);

}  // namespace qb::server::test
