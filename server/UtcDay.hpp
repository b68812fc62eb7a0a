#pragma once

#include <ctime>
#include <string>

namespace qb::server {

// The UTC day of `time` as "YYYY-MM-DD", `daysBack` days earlier.
inline std::string utcDay(std::time_t time, int daysBack = 0) {
    time -= static_cast<std::time_t>(daysBack) * 86400;
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

}  // namespace qb::server
