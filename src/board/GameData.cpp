#include "board/GameData.hpp"

#include <limits>

#include "board/GameMaster.hpp"
#include "platform/Json.hpp"
#include "platform/JsonNumber.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Prefs.hpp"

namespace quibrant {

GameData GameData::instance;
std::string GameData::unreadable;

GameData& GameData::Instance() { return instance; }

void GameData::resetInstance() {
    instance = GameData{};
    daily = false;
    dailySeed = 0;
    dailyDate.clear();
    unreadable.clear();
}

void GameData::SaveCurrentGame() {
    GameMaster* gm = GameMaster::gameMaster.get();
    if (!gm) {
        ClearAllData();
        return;
    }
    // One write of the new record: an empty one written first would be all a stop in between left.
    blockValue.clear();
    cScore = gm->score();
    for (size_t x = 0; x < gm->block.size(); ++x) {
        blockcontroler* b = gm->block[x].get();
        if (b) blockValue.emplace_back(b->getNum(), b->coinShown());
    }
    Save();
    gm->persistRecord();
}

void GameData::ClearAllData() {
    blockValue.clear();
    cScore = 0;
    Save();
    // The record and the generator's state live exactly as long as the saved game.
    qb::PrefStore& store = qb::prefs();
    if (store.hasKey(slot().record)) store.setString(slot().record, "");
    if (store.hasKey(slot().random)) store.setString(slot().random, "");
}

void GameData::Save() {
    qb::PrefStore& store = qb::prefs();
    const char* key = slot().data;
    // A damaged save is still the player's game; the first rewrite keeps it for recovery by hand.
    if (!unreadable.empty()) {
        if (store.getString(key, "") == unreadable && qb::keepUnreadable(store, key, unreadable))
            qb::debug::logError(std::string("GameData: a saved game that could not be read was replaced; "
                                            "its old text is kept under ") +
                                qb::unreadableKey(key));
        unreadable.clear();
    }
    store.setString(key, instance.toJson());
}

bool GameData::GetData() {
    unreadable.clear();
    std::string text = qb::prefs().getString(slot().data, "");
    if (text.empty()) return false;
    int cells = -1;
    if (GameMaster* gm = GameMaster::gameMaster.get()) cells = gm->row * gm->column;
    std::optional<GameData> loaded = fromJson(text, cells);
    if (!loaded) {
        unreadable = std::move(text);
        return false;
    }
    instance = std::move(*loaded);
    return true;
}

// Written straight into one string: the record is saved after every move, and building a JSON tree
// only to print it took most of the save. The text is what qb::Json would print for the same record.
std::string GameData::toJson() const {
    std::string out;
    out.reserve(40 + blockValue.size() * 36);
    auto number = [&](int64_t n) { qb::json_number::writeInteger(n, out); };
    out += "{\"cScore\":";
    number(cScore);
    out += ",\"blockValue\":[";
    for (size_t i = 0; i < blockValue.size(); ++i) {
        if (i) out += ',';
        out += "{\"number\":";
        number(blockValue[i].number);
        out += blockValue[i].coin ? ",\"coin\":true}" : ",\"coin\":false}";
    }
    out += "]}";
    return out;
}

namespace {

// A non-negative integer that fits a signed 64-bit number.
std::optional<int64_t> readCount(const qb::Json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i >= 0) return i;
    }
    return std::nullopt;
}

bool isBlockNumber(int64_t n) { return n >= 2 && n <= GameData::kMaxNumber && (n & (n - 1)) == 0; }

}  // namespace

std::optional<GameData> GameData::fromJson(const std::string& text, int cellCount) {
    // No exceptions: the web build does not catch them.
    const qb::Json root = qb::Json::parse(text);
    const qb::Json* score = root.find("cScore");
    const qb::Json* blocks = root.find("blockValue");
    if (!score || !blocks || !blocks->is_array()) return std::nullopt;
    std::optional<int64_t> s = readCount(*score);
    // The game never saves a score above the cap; a larger one can only come from damage.
    if (!s || *s > kMaxScore) return std::nullopt;

    GameData out;
    out.cScore = *s;
    // A cleared game (no blocks) is a valid record: it simply offers nothing to continue.
    if (!blocks->empty() && cellCount >= 0 && blocks->size() != static_cast<size_t>(cellCount))
        return std::nullopt;
    for (const qb::Json& b : *blocks) {
        if (!b.is_object()) return std::nullopt;
        const qb::Json* number = b.find("number");
        const qb::Json* coin = b.find("coin");
        if (!number || !coin || !coin->is_boolean()) return std::nullopt;
        std::optional<int64_t> n = readCount(*number);
        if (!n || !isBlockNumber(*n)) return std::nullopt;
        out.blockValue.emplace_back(*n, coin->get<bool>());
    }
    return out;
}

}  // namespace quibrant
