#pragma once
// The start screen's DAILY button: asks the server for the day's shared board and plays it, with its
// own saved game and record. Only a device's first daily game of a day is ranked; later ones are
// practice, and the player is told so.
#include "platform/Component.hpp"

namespace quibrant {

class DailyBoard : public qb::Behaviour<DailyBoard> {
public:
    void ClickToDaily();

    /// The day of the last daily game started here ("YYYY-MM-DD").
    static constexpr const char* kPlayedKey = "DailyPlayed";
    static constexpr const char* kOfflineText = "The daily board needs an internet connection!";
    static constexpr const char* kPracticeText = "Practice: only your first daily game of the day is ranked.";

private:
    void play(const std::string& date, uint64_t seed);
    bool asking_ = false;  // one request at a time: a second press waits for the first
};

}  // namespace quibrant
