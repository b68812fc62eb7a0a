/*
 * Gathers three capped lists in one function-local static: the report calls append through keep(),
 * and takeInto() moves the lists out and starts afresh.
 */
#include "ports/web/StateReports.hpp"

namespace qb::web::state_reports {
namespace {

constexpr size_t kKeep = 256;

struct Reports {
    Json log = Json::array();
    Json sounds = Json::array();
    Json haptics = Json::array();
};
Reports& reports() {
    static Reports r;
    return r;
}

// With 256 entries held, the next one first drops the oldest, so the order stays oldest to newest.
void keep(Json& list, Json entry) {
    std::vector<Json>& entries = list.elements();
    if (entries.size() >= kKeep) entries.erase(entries.begin());
    list.push_back(std::move(entry));
}

}  // namespace

void logLine(bool error, const std::string& text) {
    keep(reports().log, {{"level", error ? "error" : "info"}, {"text", text}});
}
void sound(const std::string& clip, float pitch) {
    keep(reports().sounds, {{"clip", clip}, {"pitch", pitch}});
}
void haptic(const char* kind) { keep(reports().haptics, kind); }

void takeInto(Json& snapshot) {
    Reports& r = reports();
    snapshot["log"] = std::move(r.log);
    snapshot["sounds"] = std::move(r.sounds);
    snapshot["haptics"] = std::move(r.haptics);
    // Moved-from values need not be arrays still, which keep() relies on.
    r = Reports{};
}

}  // namespace qb::web::state_reports
