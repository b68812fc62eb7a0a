/*
 * Turns a press into a daily game in two stages. ClickToDaily asks the client for the date and
 * seed, then play sets the daily fields of GameData, loads the saved game, chooses between
 * resuming and starting afresh, and hands over to GameMaster.
 */
#include "shell/DailyBoard.hpp"

#include <string>

#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "board/GameRecord.hpp"
#include "platform/Platform.hpp"
#include "platform/PrefStore.hpp"
#include "services/LeaderboardClient.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant {

namespace {
void toast(const std::string& text) {
    if (NotificationHandler* n = NotificationHandler::Instance.get()) n->ShowNotification(text);
}
}  // namespace

void DailyBoard::ClickToDaily() {
    LeaderboardClient* client = LeaderboardClient::instance.get();
    if (asking_) return;
    if (!client) {
        toast(kOfflineText);
        return;
    }
    // Set before the request: were the answer delivered inside FetchDaily, setting it afterwards
    // would block every later press.
    asking_ = true;
    qb::Ref<DailyBoard> self(this);
    client->FetchDaily([self](bool ok, std::string date, uint64_t seed) {
        DailyBoard* d = self.get();
        if (!d) return;
        d->asking_ = false;
        if (!ok) {
            toast(kOfflineText);
            return;
        }
        d->play(date, seed);
    });
}

void DailyBoard::play(const std::string& date, uint64_t seed) {
    GameMaster* gm = GameMaster::gameMaster.get();
    if (!gm || gm->gameState != GameState::none) return;  // a game already runs in this scene
    GameData::daily = true;
    GameData::dailySeed = seed;
    GameData::dailyDate = date;
    // The day's own saved game, when it is of this day: yesterday's board is over.
    GameData::Instance() = GameData{};
    GameData::GetData();
    qb::PrefStore& store = qb::prefs();
    std::optional<GameRecord> saved = GameRecord::fromJson(store.getString(GameData::kDaily.record, ""));
    // The seed is masked first because the record is matched on the kSeedMask bits alone.
    const bool resume = !GameData::Instance().blockValue.empty() && saved && saved->date == date &&
                        saved->seed == (seed & GameRecord::kSeedMask);
    if (!resume) {
        // The key is read before it is overwritten, which is how a second fresh start on one date
        // is told from the first.
        if (store.getString(kPlayedKey, "") == date) toast(kPracticeText);
        store.setString(kPlayedKey, date);
    }
    gm->GameStart(resume);
}

}  // namespace quibrant
