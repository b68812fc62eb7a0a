#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Request.hpp"
#include "Response.hpp"
#include "ScoreVerifier.hpp"
#include "Storage.hpp"

namespace qb::server {

// The leader board. POST /api/scores {"name","deviceId","record"} replays the record and keeps what
// the replay found (never a figure the client sends); GET /api/leaderboard?board=&period= answers the
// top rows and the asking device's own standing (header X-Quibrant-Device); GET /api/daily answers
// the UTC day's shared board. POST /api/scores/name {"deviceId","name"} renames that device's rows.
class Leaderboard {
public:
    using Clock = std::function<std::time_t()>;
    static constexpr std::size_t kMaxBodyBytes = quibrant::GameRecord::kMaxBytes + 1024;
    static constexpr std::size_t kTopRows = 100;

    Leaderboard(
            std::shared_ptr<Storage> store, std::shared_ptr<ScoreVerifier> verifier,
            Clock clock = [] { return std::time(nullptr); });

    Response scores(const Request& request) const;
    Response board(const Request& request) const;
    Response daily(const Request& request) const;
    Response rename(const Request& request) const;

    static constexpr std::size_t kMaxRenameBytes = 1024;
    // What a device picked once: 8 to 64 letters, digits, '-' or '_'.
    static bool validDevice(std::string_view device);
    // The name shown: the given one, else "Player" and the device id's first four characters.
    static std::string shownName(const std::string& name, const std::string& device);

private:
    std::shared_ptr<Storage> store_;
    std::shared_ptr<ScoreVerifier> verifier_;
    Clock clock_;
};

}  // namespace qb::server
