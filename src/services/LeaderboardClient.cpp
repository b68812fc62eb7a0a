#include "services/LeaderboardClient.hpp"

#include "platform/Http.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Random.hpp"
#include "platform/SingleInstance.hpp"
#include "services/PlayerName.hpp"

namespace quibrant {

namespace {

qb::Json readQueue() {
    // Most starts find no queue: it is not parsed (a failed parse writes out its error message).
    const std::string stored = qb::prefs().getString(LeaderboardClient::kQueueKey, "");
    if (stored.empty()) return qb::Json::array();
    qb::Json q = qb::Json::parse(stored);
    return q.is_array() ? q : qb::Json::array();
}

void writeQueue(const qb::Json& q) { qb::prefs().setString(LeaderboardClient::kQueueKey, q.dump()); }

bool sameEvent(const RecordEvent& a, const RecordEvent& b) {
    return a.kind == b.kind && a.chain == b.chain && a.video == b.video;
}

// `next` is the same game as `queued`, played on (a revive continues a record).
bool continues(const GameRecord& queued, const GameRecord& next) {
    if (queued.board != next.board || queued.seed != next.seed || queued.date != next.date) return false;
    if (queued.events.size() > next.events.size()) return false;
    for (size_t i = 0; i < queued.events.size(); ++i)
        if (!sameEvent(queued.events[i], next.events[i])) return false;
    return true;
}

std::string errorOf(const std::string& body) {
    qb::Json answer = qb::Json::parse(body);
    const qb::Json* error = answer.is_object() ? answer.find("error") : nullptr;
    return error && error->is_string() ? error->str() : std::string("refused");
}

}  // namespace

void LeaderboardClient::awake() { qb::claimSingleInstance(instance, this); }

// What waited from an earlier run goes out as soon as the app is back, and whenever it returns.
void LeaderboardClient::start() { Flush(); }

void LeaderboardClient::onApplicationPause(bool paused) {
    if (!paused) Flush();
}

int LeaderboardClient::queued() const { return static_cast<int>(readQueue().size()); }

void LeaderboardClient::Submit(const GameRecord& record) {
    qb::Json queue = readQueue();
    qb::Json kept = qb::Json::array();
    for (const qb::Json& entry : queue) {
        std::optional<GameRecord> r = GameRecord::fromJson(entry.dump());
        if (r && continues(*r, record)) continue;  // superseded by the longer record
        kept.push_back(entry);
    }
    kept.push_back(qb::Json::parse(record.toJson()));
    // The oldest waiting game gives way: the queue stays small in the store.
    while (kept.size() > kMaxQueue) kept.elements().erase(kept.elements().begin());
    writeQueue(kept);
    outcome = Outcome::Sending;
    message = "Sending your score...";
    changed.invoke();
    Flush();
}

bool LeaderboardClient::nameUnsent() { return qb::prefs().getInt(kNameUnsentKey, 0) != 0; }

void LeaderboardClient::Flush() {
    if (flushing_ || (readQueue().empty() && !nameUnsent())) return;
    flushing_ = true;
    startRoutine(flushQueue());
}

void LeaderboardClient::Rename() {
    if (playerName().empty()) return;
    qb::prefs().setInt(kNameUnsentKey, 1);
    Flush();
}

qb::Routine LeaderboardClient::flushQueue() {
    qb::Ref<LeaderboardClient> self(this);
    for (;;) {
        qb::Json queue = readQueue();
        // The scores first, then a new name no score carried: both go as the same kind of post.
        const bool rename = queue.empty();
        if (rename && !nameUnsent()) break;
        const qb::Json name(playerName());
        qb::HttpRequest request;
        request.method = "POST";
        request.url = origin + (rename ? "/api/scores/name" : "/api/scores");
        request.headers = {{"Content-Type", "application/json"}};
        request.body = "{\"name\":" + name.dump() + ",\"deviceId\":\"" + deviceId() + "\"" +
                       (rename ? std::string() : ",\"record\":" + queue.elements().front().dump()) + "}";
        request.timeoutSeconds = kTimeoutSeconds;
        request.maxBytes = 16 * 1024;
        qb::HttpResponse response = co_await qb::HttpSend{request};
        if (!self) co_return;
        const bool refused = response.status == 400 || response.status == 413 || response.status == 422;
        // A name that went along, or was refused for good; one saved again meanwhile goes next round.
        if ((response.ok || (rename && refused)) && name.str() == playerName())
            qb::prefs().setInt(kNameUnsentKey, 0);
        if (rename && (response.ok || refused)) continue;
        if (rename) break;  // offline: the name waits, as the scores do
        if (!response.ok && !refused) {
            // Offline, or the server cannot take it now: everything waits for the next chance.
            outcome = Outcome::Offline;
            message = "Offline: your score will be sent when you are online.";
            changed.invoke();
            break;
        }
        queue = readQueue();
        if (!queue.empty()) queue.elements().erase(queue.elements().begin());
        writeQueue(queue);
        if (refused) {
            outcome = Outcome::Refused;
            message = "Score refused: " + errorOf(response.body);
        } else {
            qb::Json answer = qb::Json::parse(response.body);
            const qb::Json* practice = answer.is_object() ? answer.find("practice") : nullptr;
            const qb::Json* score = answer.is_object() ? answer.find("score") : nullptr;
            const std::string figure =
                    score && score->is_number_integer() ? std::to_string(score->get<int64_t>()) : "";
            if (practice && practice->is_boolean() && practice->get<bool>()) {
                outcome = Outcome::Practice;
                message = "Practice: only your first daily game of the day is ranked.";
            } else {
                outcome = Outcome::Ranked;
                message = "Score " + figure + " verified and ranked.";
            }
        }
        changed.invoke();
    }
    flushing_ = false;
}

void LeaderboardClient::FetchBoard(const std::string& board, const std::string& period,
                                   qb::Function<void(bool, qb::Json)> done) {
    startRoutine(
            fetchBoard(origin + "/api/leaderboard?board=" + board + "&period=" + period, std::move(done)));
}

qb::Routine LeaderboardClient::fetchBoard(std::string url, qb::Function<void(bool, qb::Json)> done) {
    qb::HttpRequest request;
    request.url = std::move(url);
    request.headers = {{"X-Quibrant-Device", deviceId()}};
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxBytes = 64 * 1024;
    qb::HttpResponse response = co_await qb::HttpSend{request};
    qb::Json answer = response.ok ? qb::Json::parse(response.body) : qb::Json();
    const bool ok = answer.is_object() && answer.find("rows") && answer.find("rows")->is_array();
    if (done) done(ok, ok ? std::move(answer) : qb::Json());
}

void LeaderboardClient::FetchDaily(qb::Function<void(bool, std::string, uint64_t)> done) {
    startRoutine(fetchDaily(origin + "/api/daily", std::move(done)));
}

qb::Routine LeaderboardClient::fetchDaily(std::string url,
                                          qb::Function<void(bool, std::string, uint64_t)> done) {
    qb::HttpResponse response = co_await qb::HttpGet{url, kTimeoutSeconds, 4096};
    qb::Json answer = response.ok ? qb::Json::parse(response.body) : qb::Json();
    const qb::Json* date = answer.is_object() ? answer.find("date") : nullptr;
    const qb::Json* seed = answer.is_object() ? answer.find("seed") : nullptr;
    const bool ok = date && date->is_string() && date->str().size() == 10 && seed &&
                    seed->is_number_integer() && seed->get<int64_t>() >= 0;
    if (done) done(ok, ok ? date->str() : std::string(), ok ? seed->get<uint64_t>() : 0);
}

std::string LeaderboardClient::deviceId() {
    qb::PrefStore& store = qb::prefs();
    std::string id = store.getString(kDeviceKey, "");
    if (id.size() >= 8) return id;
    // The platform's entropy, not a game's generator: ids must differ between installations.
    // Written by hand: snprintf would bring the C library's whole formatter into the web build.
    static constexpr char kHex[] = "0123456789abcdef";
    id.clear();
    for (int half = 0; half < 2; ++half) {
        const uint64_t bits = qb::random::entropySeed();
        for (int shift = 60; shift >= 0; shift -= 4) id.push_back(kHex[(bits >> shift) & 0xF]);
    }
    store.setString(kDeviceKey, id);
    return id;
}

std::string LeaderboardClient::playerName() { return qb::prefs().getString(kNameKey, ""); }

bool LeaderboardClient::setPlayerName(const std::string& name) {
    if (!PlayerName::valid(name)) return false;
    qb::prefs().setString(kNameKey, name);
    return true;
}

}  // namespace quibrant
