#include "board/GameRecord.hpp"

#include "platform/Json.hpp"

namespace quibrant {

namespace {

qb::Json eventJson(const RecordEvent& e) {
    qb::Json out = qb::Json::object();
    switch (e.kind) {
        case RecordEvent::Kind::Chain: {
            qb::Json cells = qb::Json::array();
            for (int x : e.chain) cells.push_back(x);
            out["chain"] = std::move(cells);
            break;
        }
        case RecordEvent::Kind::Undo:
            out["undo"] = true;
            break;
        case RecordEvent::Kind::Revive:
            out["revive"] = e.video ? "video" : "coins";
            break;
    }
    return out;
}

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

std::optional<int64_t> integer(const qb::Json* v, int64_t min, int64_t max) {
    if (!v || !v->is_number_integer()) return std::nullopt;
    if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(max)) return std::nullopt;
    const int64_t n = v->get<int64_t>();
    if (n < min || n > max) return std::nullopt;
    return n;
}

std::optional<float> fraction(const qb::Json* v) {
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    if (!(d >= 0 && d <= 1)) return std::nullopt;
    return static_cast<float>(d);
}

bool readEvent(const qb::Json& e, size_t i, RecordEvent& out, std::string* error) {
    const std::string at = "event " + std::to_string(i) + ": ";
    if (!e.is_object() || e.size() != 1) return fail(error, at + "an event is an object of one member");
    if (const qb::Json* chain = e.find("chain")) {
        if (!chain->is_array()) return fail(error, at + "a chain is an array of board indices");
        out = RecordEvent::merge({});
        for (const qb::Json& x : *chain) {
            std::optional<int64_t> n = integer(&x, INT32_MIN, INT32_MAX);
            if (!n) return fail(error, at + "a board index is a whole number");
            out.chain.push_back(static_cast<int>(*n));
        }
        return true;
    }
    if (const qb::Json* undo = e.find("undo")) {
        if (!undo->is_boolean() || !undo->get<bool>()) return fail(error, at + "an undo is {\"undo\":true}");
        out = RecordEvent::undo();
        return true;
    }
    if (const qb::Json* revive = e.find("revive")) {
        const std::string kind = revive->is_string() ? revive->str() : "";
        if (kind != "coins" && kind != "video")
            return fail(error, at + "a revive is by \"coins\" or \"video\"");
        out = RecordEvent::revive(kind == "video");
        return true;
    }
    return fail(error, at + "unknown event");
}

}  // namespace

std::string GameRecord::toJson() const {
    qb::Json root = qb::Json::object();
    root["version"] = version;
    root["board"] = board;
    if (!date.empty()) root["date"] = date;
    root["seed"] = seed;
    root["columns"] = columns;
    root["rows"] = rows;
    root["refill"] = qb::Json{{"weak1", refill.weak1},
                              {"weak2", refill.weak2},
                              {"medium", refill.medium},
                              {"big", refill.big},
                              {"coin", refill.coin}};
    root["app"] = app;
    qb::Json list = qb::Json::array();
    for (const RecordEvent& e : events) list.push_back(eventJson(e));
    root["events"] = std::move(list);
    return root.dump();
}

std::optional<GameRecord> GameRecord::fromJson(std::string_view text, std::string* error) {
    if (text.size() > kMaxBytes) {
        fail(error, "the record is larger than " + std::to_string(kMaxBytes) + " bytes");
        return std::nullopt;
    }
    const qb::Json root = qb::Json::parse(text);
    auto refuse = [&](std::string why) -> std::optional<GameRecord> {
        fail(error, std::move(why));
        return std::nullopt;
    };
    if (!root.is_object()) return refuse("the record is not a JSON object");
    GameRecord r;
    std::optional<int64_t> version = integer(root.find("version"), 0, INT32_MAX);
    if (!version || *version != kVersion) return refuse("unknown record version");
    const qb::Json* board = root.find("board");
    if (!board || !board->is_string() || (board->str() != "classic" && board->str() != "daily"))
        return refuse("the board is \"classic\" or \"daily\"");
    r.board = board->str();
    if (const qb::Json* date = root.find("date")) {
        if (!date->is_string() || date->str().size() != 10) return refuse("the date is \"YYYY-MM-DD\"");
        r.date = date->str();
    }
    if (r.board == "daily" && r.date.empty()) return refuse("a daily record names its date");
    std::optional<int64_t> seed = integer(root.find("seed"), 0, static_cast<int64_t>(kSeedMask));
    if (!seed) return refuse("the seed is a whole number from 0 to 2^53 - 1");
    r.seed = static_cast<uint64_t>(*seed);
    std::optional<int64_t> columns = integer(root.find("columns"), 1, 64),
                           rows = integer(root.find("rows"), 1, 64);
    if (!columns || !rows) return refuse("columns and rows are whole numbers from 1 to 64");
    r.columns = static_cast<int>(*columns);
    r.rows = static_cast<int>(*rows);
    const qb::Json* refill = root.find("refill");
    if (!refill || !refill->is_object()) return refuse("the refill parameters are missing");
    std::optional<float> w1 = fraction(refill->find("weak1")), w2 = fraction(refill->find("weak2")),
                         m = fraction(refill->find("medium")), b = fraction(refill->find("big")),
                         c = fraction(refill->find("coin"));
    if (!w1 || !w2 || !m || !b || !c) return refuse("the refill parameters are fractions from 0 to 1");
    r.refill = {*w1, *w2, *m, *b, *c};
    const qb::Json* app = root.find("app");
    if (!app || !app->is_string()) return refuse("the app version is missing");
    r.app = app->str();
    const qb::Json* events = root.find("events");
    if (!events || !events->is_array()) return refuse("the events are missing");
    if (events->size() > kMaxEvents)
        return refuse("the record holds more than " + std::to_string(kMaxEvents) + " events");
    r.events.reserve(events->size());
    size_t i = 0;
    for (const qb::Json& e : *events) {
        RecordEvent event;
        if (!readEvent(e, i++, event, error)) return std::nullopt;
        r.events.push_back(std::move(event));
    }
    return r;
}

}  // namespace quibrant
