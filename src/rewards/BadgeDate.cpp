#include "rewards/BadgeDate.hpp"

#include <array>
#include <cstdlib>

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

// Hand-written rather than sscanf/snprintf, whose formatting and float code would cost the web build
// several KB. Reading keeps the leniency the stored form always had (that of "%4d-%2d-%2d" and
// " %2d:%2d:%2d"): blanks before each field, an optional sign, and the sign counted in the width.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool readField(const char*& s, int width, int& out) {
    while (isBlank(*s)) ++s;
    const char* p = s;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
        --width;
    }
    int value = 0;
    const char* digits = p;
    for (; width > 0 && *p >= '0' && *p <= '9'; --width) value = value * 10 + (*p++ - '0');
    if (p == digits) return false;
    out = negative ? -value : value;
    s = p;
    return true;
}

bool readSeparator(const char*& s, char c) { return *s == c && (++s, true); }

// A number zero-padded to `width` characters, sign included (as "%04d" writes it).
void appendPadded(std::string& out, int value, size_t width) {
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    const size_t sign = value < 0 ? 1 : 0;
    if (sign) out += '-';
    if (digits.size() + sign < width) out.append(width - digits.size() - sign, '0');
    out += digits;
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
    int hour = 0, minute = 0, second = 0;
    const char* s = text.c_str();
    if (!readField(s, 4, d.year) || !readSeparator(s, '-') || !readField(s, 2, d.month) ||
        !readSeparator(s, '-') || !readField(s, 2, d.day))
        return std::nullopt;
    if (*s != '\0' && (!readField(s, 2, hour) || !readSeparator(s, ':') || !readField(s, 2, minute) ||
                       !readSeparator(s, ':') || !readField(s, 2, second) || *s != '\0'))
        return std::nullopt;
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60) return std::nullopt;
    return d;
}

std::string BadgeDate::text() const {
    std::string out;
    appendPadded(out, year, 4);
    out += '-';
    appendPadded(out, month, 2);
    out += '-';
    appendPadded(out, day, 2);
    return out + " 00:00:00";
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
