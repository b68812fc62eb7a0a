// The end of a game: no move left, the board rearranged by size, and the revive that resumes play;
// also the board side of an undo.
#include <algorithm>

#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "rewards/CoinChange.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void GameMaster::GameEnd() {
    if (gameState == GameState::GameOver) return;
    gameState = GameState::GameOver;
    SetEndedGameButtons(true);
    if (CongratulationsHandler* c = congratulationsHandler.get()) c->HideAll();
    gameEnded.invoke();
    startRoutine(GameOverCo());
}

qb::Routine GameMaster::GameOverCo() {
    co_await qb::WaitForSeconds{kGameOverDelay};
    ReArrangeBlocks();
    if (!blockAvailability.Checkblock(column, row, numbers()))
        for (int j = 0; j < column; ++j) setNum(j * row + row - 1, 2);  // equal top neighbours: a move
    GameData::Instance().ClearAllData();
    // The finished game's record stays until the next game starts: it is posted from the game-over
    // screen, and a revive continues it.
    persistRecord();
    if (PopUpHandler* p = guiHandler ? guiHandler->GameOverScreen.get() : nullptr)
        p->gameObject().setActive(true);
}

// Largest first: the sorted blocks are cut into `column` runs of `row`, the even runs reversed, and
// element `index` of run `idx` goes to board index index × column + idx. On a square board that lays
// run r along row r, a snake from the largest number in the bottom right cell.
void GameMaster::ReArrangeBlocks() {
    const size_t cells = static_cast<size_t>(row) * static_cast<size_t>(column);
    if (block.size() != cells) return;
    std::vector<qb::Ref<blockcontroler>> sorted = block;
    // Equal numbers keep their board order. An insertion sort (a board has a few dozen cells) gives
    // std::stable_sort's order without its merge code in the web build.
    auto num = [](const qb::Ref<blockcontroler>& b) { return b ? b->getNum() : 0; };
    for (size_t i = 1; i < sorted.size(); ++i) {
        qb::Ref<blockcontroler> moving = std::move(sorted[i]);
        const int64_t n = num(moving);
        size_t j = i;
        for (; j > 0 && num(sorted[j - 1]) < n; --j) sorted[j] = std::move(sorted[j - 1]);
        sorted[j] = std::move(moving);
    }
    for (int i = 0; i < column; i += 2) {
        auto first = sorted.begin() + static_cast<long>(i) * row;
        std::reverse(first, first + row);
    }
    for (int index = 0; index < row; ++index)
        for (int idx = 0; idx < column; ++idx)
            block[static_cast<size_t>(index * column + idx)] = sorted[static_cast<size_t>(idx * row + index)];
}

void GameMaster::Revive() {
    recordEvent(RecordEvent::revive(reviveByVideo));
    reviveByVideo = false;
    ResetBlocksPos();
    if (UndoHandler* u = undoHandler.get()) u->undoBlock.clear();  // no undo goes back past a revive
    if (qb::Button* undo = guiHandler ? guiHandler->undoButton.get() : nullptr) undo->interactable = false;
    SetEndedGameButtons(false);
    gameState = GameState::Running;
    if (PopUpHandler* p = guiHandler ? guiHandler->GameOverScreen.get() : nullptr) p->ClosePopUp();
    GameData::Instance().SaveCurrentGame();
}

void GameMaster::ResetBlocksPos() {
    GlobalScript::playSound(audioSource.get(), mergeClip, false);
    for (int i = 0; i < column; ++i)
        for (int j = 0; j < row; ++j) movePositionRevive(j + i * row, i, j);
}

void GameMaster::ClickToRevive() { Revive(); }

void GameMaster::SetBlocksAfterUndo(UndoData undoData, int availableUndo) {
    // Recorded only once the undo happens: one refused for want of coins changes nothing.
    recordEvent(RecordEvent::undo());
    for (int i = 0; i < column; ++i)
        for (int j = 0; j < row; ++j) {
            const int x = j + i * row;
            if (!onBoard(x) || static_cast<size_t>(x) >= undoData.blockDatas.size()) continue;
            block[x]->showCoin(undoData.blockDatas[x].coin);
            setNum(x, undoData.blockDatas[x].number);
        }
    GlobalScript::totalCoins -= undoData.coin;
    CoinChange::OnEvent.invoke();
    score(undoData.score);
    if (availableUndo == 0)
        if (qb::Button* undo = guiHandler ? guiHandler->undoButton.get() : nullptr)
            undo->interactable = false;
}

void GameMaster::ClickToUndo() {
    if (!shouldMove || gameState == GameState::GameOver) return;
    if (UndoHandler* u = undoHandler.get()) {
        qb::Ref<GameMaster> self(this);
        u->Undo([self](UndoData d, int left) {
            if (self) self->SetBlocksAfterUndo(std::move(d), left);
        });
    }
}

void GameMaster::ClickUseCrackBlack() { isUseCrack = !isUseCrack; }

}  // namespace quibrant
