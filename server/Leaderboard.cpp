/*
 * Answers the leader board's requests: taking a score, reading a board, giving the day's seed and
 * renaming a device. Every handler works in the same order: refuse a wrong method, check the
 * input, go to the store, answer in JSON. A submission also passes through the verifier, and what
 * is stored as score, best and moves comes from that replay. The handlers are const and keep no
 * state between calls beyond the shared store, the verifier and the clock. An empty optional from
 * the store means it could not answer and becomes a 503.
 */
#include "Leaderboard.hpp"

#include "JsonApi.hpp"
#include "UtcDay.hpp"
#include "services/PlayerName.hpp"

namespace qb::server {

namespace {

// Plain range tests accept ASCII only, whatever the locale, and also work for negative char
// values.
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The first day of a period: today only, the last seven days, or every day ("" sorts first).
std::optional<std::string> periodStart(std::string_view period, std::time_t now) {
    if (period == "day") return utcDay(now);
    // Six days back plus today makes seven: asked on the 10th, the week starts on the 4th.
    if (period == "week") return utcDay(now, 6);
    if (period == "all") return std::string();
    // Nothing, unlike the empty string for "all", marks an unknown period, which board() answers
    // with 400.
    return std::nullopt;
}

// The rank is the caller's, since a Standing is ranked by its place in the list. ordered_json
// keeps the keys in the order written here.
nlohmann::ordered_json row(std::size_t rank, const Standing& s) {
    return {{"rank", rank},
            {"name", Leaderboard::shownName(s.name, s.device)},
            {"score", s.score},
            {"best", s.best},
            {"date", s.day}};
}

}  // namespace

Leaderboard::Leaderboard(std::shared_ptr<Storage> store, std::shared_ptr<ScoreVerifier> verifier, Clock clock)
    : store_(std::move(store)), verifier_(std::move(verifier)), clock_(std::move(clock)) {}

bool Leaderboard::validDevice(std::string_view device) {
    // The length is bounded first, so the loop below runs over 64 characters at most.
    if (device.size() < 8 || device.size() > 64) return false;
    for (char c : device)
        if (!isAlnum(c) && c != '-' && c != '_') return false;
    return true;
}

std::string Leaderboard::shownName(const std::string& name, const std::string& device) {
    // Device "ab12cd34" without a name shows as "Playerab12".
    return name.empty() ? "Player" + device.substr(0, 4) : name;
}

Response Leaderboard::scores(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, true)) return std::move(*refused);
    // objectBody gives the same empty result for a body that is too long and for one that is no
    // JSON, so the size is tested first to answer 413 instead of 400.
    if (request.body.size() > kMaxBodyBytes)
        return jsonError(413, "a submission is at most " + std::to_string(kMaxBodyBytes) + " bytes");
    std::optional<nlohmann::json> body = objectBody(request, kMaxBodyBytes);
    if (!body) return jsonError(400, "the body must be a JSON object");
    auto device = body->find("deviceId");
    // The type test must come before get<std::string>(), which throws on a value that is not a
    // string.
    if (device == body->end() || !device->is_string() || !validDevice(device->get<std::string>()))
        return jsonError(400, "deviceId must be 8 to 64 letters, digits, '-' or '_'");
    std::string name;
    // A name that is absent, null or empty leaves this variable empty, and the name already stored
    // for the device is then left alone.
    if (auto n = body->find("name"); n != body->end() && !n->is_null()) {
        if (!n->is_string()) return jsonError(400, "name must be a string");
        name = n->get<std::string>();
        if (const char* problem = name.empty() ? nullptr : quibrant::PlayerName::problem(name))
            return jsonError(400, problem);
    }
    auto record = body->find("record");
    if (record == body->end() || !record->is_object()) return jsonError(400, "record must be a JSON object");
    // Counted before the record is written out and parsed again, so too many events answer 413.
    // Events that are missing or not an array pass here and are left to fromJson.
    if (auto events = record->find("events");
        events != record->end() && events->is_array() && events->size() > quibrant::GameRecord::kMaxEvents)
        return jsonError(413, "a record holds at most " + std::to_string(quibrant::GameRecord::kMaxEvents) +
                                      " events");

    std::string why;
    // fromJson takes text, so the parsed record is dumped again; its reason for refusing goes to
    // the client.
    std::optional<quibrant::GameRecord> game = quibrant::GameRecord::fromJson(record->dump(), &why);
    if (!game) return jsonError(422, why);
    // Read once, so that today and the day before are worked out from the same moment even when
    // midnight passes during the call.
    const std::time_t now = clock_();
    std::string day = utcDay(now);
    if (game->board == "daily") {
        // A daily game may end just after midnight: the day before still counts.
        if (game->date != day && game->date != utcDay(now, 1))
            return jsonError(422, "the daily board of " + game->date + " is closed");
        std::optional<std::uint32_t> seed = store_->dailySeed(game->date);
        if (!seed) return jsonError(503, "cannot read the daily board now");
        // The replay runs on the record's own game, so this test is what ties a daily score to the
        // board shared by everyone that day.
        if (game->seed != *seed) return jsonError(422, "the seed is not the daily board's of " + game->date);
        // Filed under the day of the board, not of arrival: a game of the 4th posted early on the
        // 5th counts for the 4th. Other boards keep the day of arrival.
        day = game->date;
    }
    // Replaying comes after the cheaper checks, so a record refused by them costs no replay.
    headless::ReplayResult replay = verifier_->verify(*game);
    if (!replay.ok) return jsonError(422, replay.error);

    const std::string deviceId = device->get<std::string>();
    ScoreEntry entry{game->board,  game->seed,  deviceId,     day,
                     replay.score, replay.best, replay.moves, (*record)["events"].dump()};
    std::optional<Kept> kept = store_->submit(entry);
    if (!kept) return jsonError(503, "cannot store the score now");
    if (!name.empty() && !store_->setName(deviceId, name)) return jsonError(503, "cannot store the name now");
    // A practice result is answered 201 like a ranked one; "ranked" and "practice" are always
    // opposites.
    return jsonResponse(201, {{"ok", true},
                              {"board", game->board},
                              {"score", replay.score},
                              {"best", replay.best},
                              {"moves", replay.moves},
                              {"ended", replay.ended},
                              {"ranked", *kept != Kept::Practice},
                              {"practice", *kept == Kept::Practice}});
}

Response Leaderboard::board(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    const std::string board = queryValue(request, "board").value_or("classic");
    if (board != "classic" && board != "daily") return jsonError(400, "board is classic or daily");
    std::optional<std::string> from = periodStart(queryValue(request, "period").value_or("all"), clock_());
    if (!from) return jsonError(400, "period is day, week or all");
    // An empty list is not a failure: it answers 200 with no rows and a null "you".
    std::optional<std::vector<Standing>> standings = store_->standings(board, *from);
    if (!standings) return jsonError(503, "cannot read the leader board now");
    const std::string asking(request.header("x-quibrant-device").value_or(""));
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    nlohmann::ordered_json you = nullptr;
    for (std::size_t i = 0; i < standings->size(); ++i) {
        const Standing& s = (*standings)[i];
        if (i < kTopRows) rows.push_back(row(i + 1, s));
        if (!asking.empty() && s.device == asking) you = row(i + 1, s);
        // Past the top rows the walk goes on only to find the asking device. Without a device
        // header it stops at index 100; a device ranked 250th is found at index 249 and ends it
        // there. A device without a standing costs the whole list, and "you" stays null.
        if (i >= kTopRows && (asking.empty() || !you.is_null())) break;
    }
    return jsonResponse(200, {{"board", board}, {"rows", std::move(rows)}, {"you", std::move(you)}});
}

Response Leaderboard::daily(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, false)) return std::move(*refused);
    // The day is taken once, so the date answered and the seed belong together.
    const std::string day = utcDay(clock_());
    std::optional<std::uint32_t> seed = store_->dailySeed(day);
    if (!seed) return jsonError(503, "cannot read the daily board now");
    return jsonResponse(200, {{"date", day}, {"seed", *seed}});
}

Response Leaderboard::rename(const Request& request) const {
    if (std::optional<Response> refused = refuseMethod(request, true)) return std::move(*refused);
    if (request.body.size() > kMaxRenameBytes)
        return jsonError(413, "a rename is at most " + std::to_string(kMaxRenameBytes) + " bytes");
    std::optional<nlohmann::json> body = objectBody(request, kMaxRenameBytes);
    if (!body) return jsonError(400, "the body must be a JSON object");
    auto device = body->find("deviceId");
    if (device == body->end() || !device->is_string() || !validDevice(device->get<std::string>()))
        return jsonError(400, "deviceId must be 8 to 64 letters, digits, '-' or '_'");
    auto name = body->find("name");
    if (name == body->end() || !name->is_string()) return jsonError(400, "name must be a string");
    // Unlike in scores(), an empty name goes through this check too, since here the name is the
    // whole point of the request.
    if (const char* problem = quibrant::PlayerName::problem(name->get<std::string>()))
        return jsonError(422, problem);
    // Names are kept per device: every row of the device shows the new one. The answer says nothing
    // of whether the device has rows, so it tells nothing about ids it was not given.
    if (!store_->setName(device->get<std::string>(), name->get<std::string>()))
        return jsonError(503, "cannot store the name now");
    return jsonResponse(200, {{"ok", true}});
}

}  // namespace qb::server
