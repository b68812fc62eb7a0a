#pragma once
// The calendar day of a badge. Written in one fixed form that does not depend on the device's locale,
// "2026-12-22 00:00:00" (the day at midnight), and read back from it.
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "platform/Function.hpp"

namespace quibrant {

struct BadgeDate {
    int year = 1970;
    int month = 1;  ///< 1 to 12
    int day = 1;    ///< 1 to 31
    bool operator==(const BadgeDate&) const = default;

    /// The local date now.
    static BadgeDate today();
    /// A text of the written form (the time of day may be left out), or nothing when it is not one.
    static std::optional<BadgeDate> read(const std::string& text);
    std::string text() const;
    BadgeDate previous() const;
    /// "December 22": the month's full name and the day without a leading zero.
    std::string monthDay() const;
    /// "Today", "Yesterday" or the month and day, seen from `today`.
    std::string relativeTo(const BadgeDate& today) const;

    /// The clock behind `today` (seconds since the epoch); tests set it, empty means the system clock.
    static inline qb::Function<std::time_t()> clock;
};

}  // namespace quibrant
