#pragma once
// What happened since the previous window.quibrant.state() call: debug log lines, sounds started and
// haptic pulses, as the snapshot's "log", "sounds" and "haptics" lists. Only the newest entries are
// kept while nobody asks, so a page that is never inspected does not grow.
#include <string>
#include <vector>

#include "platform/Json.hpp"

namespace qb::web::state_reports {

void logLine(bool error, const std::string& text);
void sound(const std::string& clip, float pitch);
void haptic(const char* kind);
/// Appends the three lists to `snapshot` and starts new ones.
void takeInto(Json& snapshot);

}  // namespace qb::web::state_reports
