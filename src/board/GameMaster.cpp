/*
 * Builds the board once per scene load and gives the rest of the controller guarded access to its
 * cells and score. awake() loads the saved game; start() either shows the start screen or calls
 * GameStart(), which hands over to SetGameData() to fill `block`, the score and the record before
 * the blocks grow into view. Later changes of numbers, positions and marks go through a board
 * index and look the block up again each time. Score changes pass through score(), which keeps the
 * range and tells the listeners.
 */
#include "board/GameMaster.hpp"

#include <algorithm>
#include <string>

#include "board/AbbrevationUtility.hpp"
#include "board/GameData.hpp"
#include "platform/Assert.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Platform.hpp"
#include "rewards/CoinChange.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/HomeHandler.hpp"

namespace quibrant {

void GameMaster::awake() {
    qb::input::setMultiTouchEnabled(false);
    // Set before GetData() below, which reads the board's size through this pointer: while it is
    // null, a save with any count of cells would be accepted.
    gameMaster = this;
    CoinChange::OnEvent.removeAllListeners();  // drops the coin labels of an earlier load of the scene
    if (qb::GameObject* tmpl = blockPrefab.get())
        if (qb::RectTransform* r = tmpl->rect()) blockSize = r->size.x;
    GameData::GetData();
}

void GameMaster::start() {
    if (GlobalScript::needToShowStartScreen) {
        if (qb::GameObject* s = guiHandler ? guiHandler->StartScreen.get() : nullptr) s->setActive(true);
        return;
    }
    GameStart(false);
}

void GameMaster::GameStart(bool loadGame) {
    // The board is built once per scene load; a second start would stack a second board on it.
    if (!block.empty()) return;
    if (qb::GameObject* s = guiHandler ? guiHandler->StartScreen.get() : nullptr) s->setActive(false);
    if (HomeHandler* home = HomeHandler::Instance.get())
        if (qb::GameObject* g = home->gameCanvas.get()) g->setActive(true);
    gameState = GameState::Running;
    SetGameData(loadGame);
}

// Fills every cell from the shared saved game or with fresh numbers. `saved` refers to the live
// record, not a copy, so nothing in the loop may clear it.
void GameMaster::SetGameData(bool loadGame) {
    QB_ASSERT(blockPrefab && "GameMaster.blockPrefab is empty: the scene must give the block template");
    QB_ASSERT(gameGround && "GameMaster.gameGround is empty: the scene must give the blocks' parent");
    isUseCrack = false;
    const int cells = row * column;
    const GameData& saved = GameData::Instance();
    // A record that does not fit this board never reaches here from the store; from a direct call
    // it starts a new game rather than read past the list.
    if (loadGame && saved.blockValue.size() != static_cast<size_t>(cells)) loadGame = false;
    // Sized with null handles first, because setNum() and setPosition() find a block through its
    // index and ignore an index outside the list.
    block.assign(static_cast<size_t>(cells), nullptr);
    score(loadGame ? saved.cScore : 0);
    if (loadGame)
        restoreRecord();
    else
        startRecord();
    qb::GameObject* tmpl = blockPrefab.get();
    qb::GameObject* ground = gameGround.get();
    if (!tmpl || !ground) return;
    for (int j = 0; j < column; ++j) {
        for (int k = 0; k < row; ++k) {
            // Columns lie one after another: with `row` 5, cell 3 of column 2 is 3 + 2 × 5 = 13.
            // Saved games and chains use the same index.
            const int x = k + j * row;
            qb::GameObject* obj = qb::instantiate(*tmpl, ground);
            block[x] = obj->getComponent<blockcontroler>();
            // Invisible until waitForScale() grows it to full size.
            obj->localScale = {0, 0, 0};
            if (loadGame) {
                setNum(x, saved.blockValue[x].number);
                block[x]->showCoin(saved.blockValue[x].coin);
            } else {
                setNum(x, Rand(0));
            }
            setPosition(x, j, k);
            obj->name =
                    "Block_" + std::to_string(j) + "_" + std::to_string(k) + "_" + std::to_string(getNum(x));
        }
    }
    BlocksAnimation();
}

void GameMaster::BlocksAnimation() {
    GlobalScript::playSound(audioSource.get(), mergeClip, false);
    // Cell k of every column starts k / 30 seconds in, so the board appears row by row; with `row`
    // 5 the last row starts after about 0.13 s.
    for (int k = 0; k < row; ++k)
        for (int j = 0; j < column; ++j) startRoutine(waitForScale(block[k + j * row], k / 30.0f));
}

// The handle is taken by value and looked up again after the wait, since the block may be gone by
// then.
qb::Routine GameMaster::waitForScale(qb::Ref<blockcontroler> b, float delay) {
    co_await qb::WaitForSeconds{delay};
    if (blockcontroler* c = b.get()) qb::tween::scale(c->gameObject(), 1.0f, 0.5f);
}

void GameMaster::score(int64_t v) {
    v = std::clamp<int64_t>(v, 0, GameData::kMaxScore);
    _score = v;
    // The best score is raised before the signal, so listeners receive one that already counts
    // this score.
    BestScore::raise(v);
    scoreChanged.invoke(v, BestScore::get());
}

void GameMaster::addScore(int64_t gain) {
    // Checked before adding: a sum past the cap could already have overflowed.
    if (gain <= 0) return;
    // With `_score` 10 below the cap, a gain of 9 is added and a gain of 10 or more gives the cap
    // itself. score() keeps `_score` between 0 and the cap, so the subtraction cannot overflow.
    score(gain >= GameData::kMaxScore - _score ? GameData::kMaxScore : _score + gain);
}

int64_t GameMaster::GetHighestNum() const {
    // SetGameData() fills the cells in index order, so a null last cell means the board is still
    // being built, and the answer is 0.
    if (block.empty() || !block.back()) return 0;
    int64_t best = 0;
    for (auto& b : block)
        if (const blockcontroler* c = b.get()) best = std::max(best, c->getNum());
    return best;
}

void GameMaster::ChangeTheme() {
    for (auto& b : block)
        if (b) b->setColor();
}

std::vector<int64_t> GameMaster::numbers() const {
    std::vector<int64_t> out;
    out.reserve(block.size());
    for (auto& b : block) {
        const blockcontroler* c = b.get();
        // A missing block still takes a place, as 0, so that positions in the list stay board
        // indices.
        out.push_back(c ? c->getNum() : 0);
    }
    return out;
}

void GameMaster::setNum(int x, int64_t t) {
    if (blockcontroler* b = cell(x)) b->setText(t);
}

int64_t GameMaster::getNum(int x) const {
    const blockcontroler* b = cell(x);
    return b ? b->getNum() : 0;
}

void GameMaster::setPosition(int x, int i, int j) {
    if (blockcontroler* b = cell(x))
        b->setPosition(i, j, startBlockX, startBlockY, blockSize, blockSpaceX, blockSpaceY);
}

void GameMaster::movetoPosition(int x, int cnt) {
    if (blockcontroler* b = cell(x)) b->movetoPosition(cnt, blockSize, blockSpaceY);
}

// Takes column `i` and cell `j` like setPosition(). After ReArrangeBlocks() has reordered `block`,
// ResetBlocksPos() calls this for each cell to bring the blocks to their new places.
void GameMaster::movePositionRevive(int x, int i, int j) {
    if (onBoard(x))
        block[x]->movePositionRevive(i, j, startBlockX, startBlockY, blockSize, blockSpaceX, blockSpaceY);
}

void GameMaster::click(int x) {
    if (onBoard(x)) block[x]->click();
}

void GameMaster::unclick(int x) {
    if (blockcontroler* b = cell(x)) b->unclick();
}

bool GameMaster::getclicked(int x) const {
    const blockcontroler* b = cell(x);
    return b && b->getClicked();
}

}  // namespace quibrant
