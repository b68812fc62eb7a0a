#include "rewards/BadgeDate.hpp"

#include <array>
#include <cstdio>

namespace quibrant {
namespace {

// The platform gives no locale, so month names are English.
constexpr std::array<const char*, 12> kMonthNames{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};

bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[static_cast<size_t>(m - 1)];
}

}  // namespace

BadgeDate BadgeDate::today() {
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::optional<BadgeDate> BadgeDate::read(const std::string& text) {
    BadgeDate d;
    int hour = 0, minute = 0, second = 0, used = 0;
    const char* s = text.c_str();
    if (std::sscanf(s, "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &used) != 3) return std::nullopt;
    if (s[used] != '\0') {
        int more = 0;
        if (std::sscanf(s + used, " %2d:%2d:%2d%n", &hour, &minute, &second, &more) != 3 ||
            s[used + more] != '\0')
            return std::nullopt;
    }
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return std::nullopt;
    return d;
}

std::string BadgeDate::text() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", year, month, day);
    return buf;
}

BadgeDate BadgeDate::previous() const {
    if (day > 1) return {year, month, day - 1};
    if (month > 1) return {year, month - 1, daysInMonth(year, month - 1)};
    return {year - 1, 12, 31};
}

std::string BadgeDate::monthDay() const {
    return std::string(kMonthNames[static_cast<size_t>(month - 1)]) + " " + std::to_string(day);
}

std::string BadgeDate::relativeTo(const BadgeDate& today) const {
    if (*this == today) return "Today";
    if (*this == today.previous()) return "Yesterday";
    return monthDay();
}

}  // namespace quibrant
