/*
 * Writes a game's record as compact JSON and reads one back, refusing whatever breaks the format.
 * Writing goes from the event list through writeEvent() to a comma-separated text, which toJson()
 * sets between the header fields and the closing brackets. Reading checks the size first, then
 * each field in turn, then each event through readEvent(), and stops at the first failure with one
 * reason for the caller. It checks form and ranges only: whether the moves could be played is not
 * decided here.
 */
#include "board/GameRecord.hpp"

#include <utility>

#include "platform/Json.hpp"
#include "platform/JsonNumber.hpp"

namespace quibrant {

namespace {

// Returns false in every case, so a reader can store the reason and leave in one statement.
// `error` may be null when the caller wants no reason.
bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// A whole number from `min` to `max`, or nothing when the member is absent, of another type or out
// of range. `max` must not be negative, since it is also compared as unsigned.
std::optional<int64_t> integer(const qb::Json* v, int64_t min, int64_t max) {
    if (!v || !v->is_number_integer()) return std::nullopt;
    // Compared as unsigned before the conversion below: 2^63 read as a signed number would turn
    // negative and could pass for a small value.
    if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(max)) return std::nullopt;
    const int64_t n = v->get<int64_t>();
    if (n < min || n > max) return std::nullopt;
    return n;
}

std::optional<float> fraction(const qb::Json* v) {
    if (!v || !v->is_number()) return std::nullopt;
    const double d = v->get<double>();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(d >= 0 && d <= 1)) return std::nullopt;
    return static_cast<float>(d);
}

// Reads event `i` into `out`. On failure `out` may hold part of a chain, so the caller must drop
// it.
bool readEvent(const qb::Json& e, size_t i, RecordEvent& out, std::string* error) {
    const std::string at = "event " + std::to_string(i) + ": ";
    // Exactly one member means an event has one kind, and the order of the look-ups below cannot
    // matter.
    if (!e.is_object() || e.size() != 1) return fail(error, at + "an event is an object of one member");
    if (const qb::Json* chain = e.find("chain")) {
        if (!chain->is_array()) return fail(error, at + "a chain is an array of board indices");
        out = RecordEvent::merge({});
        for (const qb::Json& x : *chain) {
            // Only the range of an int is checked, which makes the cast below exact; the board's
            // size plays no part.
            std::optional<int64_t> n = integer(&x, INT32_MIN, INT32_MAX);
            if (!n) return fail(error, at + "a board index is a whole number");
            out.chain.push_back(static_cast<int>(*n));
        }
        return true;
    }
    if (const qb::Json* undo = e.find("undo")) {
        // {"undo":false} is refused rather than read as no event.
        if (!undo->is_boolean() || !undo->get<bool>()) return fail(error, at + "an undo is {\"undo\":true}");
        out = RecordEvent::undo();
        return true;
    }
    if (const qb::Json* revive = e.find("revive")) {
        // A value that is not a string becomes the empty text, which matches neither kind and is
        // refused with the same reason.
        const std::string kind = revive->is_string() ? revive->str() : "";
        if (kind != "coins" && kind != "video")
            return fail(error, at + "a revive is by \"coins\" or \"video\"");
        out = RecordEvent::revive(kind == "video");
        return true;
    }
    return fail(error, at + "unknown event");
}

}  // namespace

// Written straight into one string: the record is stored after every move, and a JSON tree built
// only to print it would cost the merge's frame a walk over the whole game. The text is what qb::Json
// prints for the same object (the strings here never need escaping beyond quotes and backslashes).
std::string GameRecord::toJson() const { return toJson(eventsJson()); }

// The events without the surrounding brackets: a chain of 3 and 4 followed by an undo gives
// {"chain":[3,4]},{"undo":true}. A caller can therefore keep this text and append to it instead of
// writing the whole game again.
std::string GameRecord::eventsJson() const {
    std::string text;
    text.reserve(events.size() * 20);
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) text += ',';
        writeEvent(events[i], text);
    }
    return text;
}

// Appends one event and no separator; the comma between two events is the caller's task.
void GameRecord::writeEvent(const RecordEvent& e, std::string& out) {
    switch (e.kind) {
        case RecordEvent::Kind::Chain:
            out += "{\"chain\":[";
            for (size_t k = 0; k < e.chain.size(); ++k) {
                if (k) out += ',';
                qb::json_number::writeInteger(e.chain[k], out);
            }
            out += "]}";
            break;
        case RecordEvent::Kind::Undo:
            out += "{\"undo\":true}";
            break;
        case RecordEvent::Kind::Revive:
            out += e.video ? "{\"revive\":\"video\"}" : "{\"revive\":\"coins\"}";
            break;
    }
}

// The header comes from this record but the events only from `eventsText`; the `events` member is
// not read. The text must be in the form eventsJson() gives, because it is inserted unchecked.
std::string GameRecord::toJson(std::string_view eventsText) const {
    std::string out;
    out.reserve(200 + eventsText.size());
    auto text = [&](const std::string& v) {
        out += '"';
        for (char c : v) {
            if (c == '"' || c == '\\') out += '\\';
            // Control characters are left out, as JSON does not allow them raw inside a string.
            // The cast keeps bytes of 0x80 and above, which a signed char would make negative.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
        out += '"';
    };
    out += "{\"version\":";
    qb::json_number::writeInteger(version, out);
    out += ",\"board\":";
    text(board);
    // Left out when empty, since fromJson() refuses a date that is present but not ten characters
    // long.
    if (!date.empty()) {
        out += ",\"date\":";
        text(date);
    }
    out += ",\"seed\":";
    qb::json_number::writeUnsigned(seed, out);
    out += ",\"columns\":";
    qb::json_number::writeInteger(columns, out);
    out += ",\"rows\":";
    qb::json_number::writeInteger(rows, out);
    // These names must stay the ones fromJson() looks up, as it refuses a record in which one of
    // them is missing.
    const std::pair<const char*, float> chances[] = {{"weak1", refill.weak1},
                                                     {"weak2", refill.weak2},
                                                     {"medium", refill.medium},
                                                     {"big", refill.big},
                                                     {"coin", refill.coin}};
    out += ",\"refill\":{";
    for (size_t i = 0; i < 5; ++i) {
        if (i) out += ',';
        out += '"';
        out += chances[i].first;
        out += "\":";
        qb::json_number::writeDouble(static_cast<double>(chances[i].second), out);
    }
    out += "},\"app\":";
    text(app);
    out += ",\"events\":[";
    out += eventsText;
    out += "]}";
    return out;
}

// Returns a record only when every field passes; otherwise nothing, with the reason in `error` if
// one was given.
std::optional<GameRecord> GameRecord::fromJson(std::string_view text, std::string* error) {
    // Checked before parsing, so an oversized text costs no more than this comparison.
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
        // Only the length is checked, not that the ten characters form a date.
        if (!date->is_string() || date->str().size() != 10) return refuse("the date is \"YYYY-MM-DD\"");
        r.date = date->str();
    }
    // An empty date here means the member was absent, which a classic record may do.
    if (r.board == "daily" && r.date.empty()) return refuse("a daily record names its date");
    // Every whole number up to 2^53 - 1 is exact in a double, so a JSON reader that holds numbers
    // as doubles still gets the same seed.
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
    // Filled by position: weak1, weak2, medium, big, coin. Reordering the fields of `refill` would
    // swap chances without an error.
    r.refill = {*w1, *w2, *m, *b, *c};
    const qb::Json* app = root.find("app");
    if (!app || !app->is_string()) return refuse("the app version is missing");
    r.app = app->str();
    const qb::Json* events = root.find("events");
    if (!events || !events->is_array()) return refuse("the events are missing");
    // The count is checked before the reserve below, which bounds the memory a record can ask for.
    if (events->size() > kMaxEvents)
        return refuse("the record holds more than " + std::to_string(kMaxEvents) + " events");
    r.events.reserve(events->size());
    size_t i = 0;
    for (const qb::Json& e : *events) {
        RecordEvent event;
        // Events are numbered from 0 in the reasons, so a bad third event reads "event 2". One bad
        // event refuses the whole record, and readEvent() has already stored why.
        if (!readEvent(e, i++, event, error)) return std::nullopt;
        r.events.push_back(std::move(event));
    }
    return r;
}

}  // namespace quibrant
