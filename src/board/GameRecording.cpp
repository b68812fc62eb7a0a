// The board's side of the game record: a new game draws its seed and starts a record, every merge,
// undo and revive is appended, and the record with the generator's state is kept beside the saved
// game so that a continued game goes on exactly where it stopped.
#include <charconv>

#include "board/GameMaster.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"

namespace quibrant {

void GameMaster::startRecord() {
    // Every daily game of a day plays the day's board; a classic game draws its own seed.
    const uint64_t seed = (GameData::daily ? GameData::dailySeed
                           : nextSeed      ? *nextSeed
                                           : qb::Rng::defaultSeed()) &
                          GameRecord::kSeedMask;
    nextSeed.reset();
    rand = qb::Rng(seed);
    record = GameRecord{};
    record.board = GameData::daily ? "daily" : "classic";
    if (GameData::daily) record.date = GameData::dailyDate;
    record.seed = seed;
    record.columns = column;
    record.rows = row;
    record.refill = {probability_weak_factor_1, probability_weak_factor_2, probability_medium_cut,
                     probability_big_cut, coinsHandler ? coinsHandler->coinProbablity : 0.0f};
    record.app = qb::application::version();
    recordEvents.clear();
    recordUsable = true;
    persistRecord();
}

void GameMaster::restoreRecord() {
    recordUsable = false;
    const qb::PrefStore& store = qb::prefs();
    std::optional<GameRecord> saved = GameRecord::fromJson(store.getString(GameData::slot().record, ""));
    const std::string state = store.getString(GameData::slot().random, "");
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(state.data(), state.data() + state.size(), value);
    if (!saved || ec != std::errc{} || end != state.data() + state.size() || state.empty()) return;
    if (saved->columns != column || saved->rows != row) return;
    record = std::move(*saved);
    recordEvents = record.eventsJson();
    rand.setState(value);
    recordUsable = true;
}

void GameMaster::recordEvent(RecordEvent e) {
    if (!recordUsable) return;
    // Past the bound a server would refuse the record anyway; the game plays on unranked.
    if (record.events.size() >= GameRecord::kMaxEvents) {
        recordUsable = false;
        return;
    }
    if (!record.events.empty()) recordEvents += ',';
    GameRecord::writeEvent(e, recordEvents);
    record.events.push_back(std::move(e));
}

void GameMaster::persistRecord() {
    if (!recordUsable) return;
    qb::PrefStore& store = qb::prefs();
    store.setString(GameData::slot().record, record.toJson(recordEvents));
    store.setString(GameData::slot().random, std::to_string(rand.state()));
}

bool GameMaster::PlayChain(const std::vector<int>& cells, std::string& why) {
    if (gameState != GameState::Running || !shouldMove || selectedBlock != 0) {
        why = "the board takes no move now";
        return false;
    }
    if (cells.size() < 2) {
        why = "a chain has at least two blocks";
        return false;
    }
    for (int x : cells) {
        if (!onBoard(x)) {
            AbandonChain();
            why = "index " + std::to_string(x) + " is outside the board";
            return false;
        }
        const int before = selectedBlock;
        selectAt(x);
        if (selectedBlock != before + 1 || st[before] != x) {
            AbandonChain();
            why = "illegal chain: block " + std::to_string(x) + " cannot follow";
            return false;
        }
    }
    release();
    selectedBlock = 0;
    st.fill(-1);
    return true;
}

}  // namespace quibrant
