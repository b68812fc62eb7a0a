#include "shell/HomeHandler.hpp"

#include "board/AbbrevationUtility.hpp"
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "platform/Platform.hpp"
#include "platform/Prefs.hpp"

namespace quibrant {

void HomeHandler::awake() { Instance = this; }

void HomeHandler::start() {
    if (qb::Text* t = highScoreLable.get())
        t->text =
                AbbrevationUtility::AbbreviateNumber(qb::getLong(qb::prefs(), GameMaster::kBestScoreKey, 0));
}

void HomeHandler::ClickToPlay() { ClickToStart(!GameData::Instance().blockValue.empty()); }

void HomeHandler::ClickToStart(bool loadGame) {
    if (GameMaster* gm = GameMaster::gameMaster.get()) gm->GameStart(loadGame);
}

}  // namespace quibrant
