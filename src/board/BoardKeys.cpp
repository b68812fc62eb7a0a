// Chains by keyboard: the arrow keys move the board cursor, Space or Enter starts a chain on its block
// or adds the block when the chain rule lets it join, Backspace takes the last block back, and Enter on
// the chain's last block releases it as lifting the finger would. The rule itself is the pointer's
// (`selectAt`, `CanAdd`).
#include "board/GameMaster.hpp"
#include "platform/Input.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

void GameMaster::ReadBoardKeys() {
    BoardCursor* c = cursor.get();
    // Keys wait while a finger draws, as the board waits for the end of a merge flight.
    if (!c || gameState != GameState::Running || !shouldMove || pressed || block.empty()) return;
    const BoardCursor::Direction d = BoardCursor::arrowDown();
    const bool enter = qb::input::getKeyDown(qb::Key::Enter);
    const bool act = enter || qb::input::getKeyDown(qb::Key::Space);
    const bool back = qb::input::getKeyDown(qb::Key::Backspace);
    if (d == BoardCursor::Direction::None && !act && !back) return;
    if (!c->shown() || !onBoard(c->index())) {
        // The first key shows where the cursor is; the next one acts there.
        const int middle = row / 2 + (column / 2) * row;
        if (onBoard(middle)) c->place(middle, &block[middle]->gameObject());
        return;
    }
    if (back) {
        keyStepBack();
        return;
    }
    if (d != BoardCursor::Direction::None) {
        std::vector<std::optional<qb::Vec2>> cells(block.size());
        for (size_t x = 0; x < block.size(); ++x)
            if (block[x]) cells[x] = qb::Vec2{static_cast<float>(x / row), static_cast<float>(x % row)};
        const int to = BoardCursor::step(cells, c->index(), d);
        c->place(to, &block[to]->gameObject());
        return;
    }
    const int x = c->index();
    if (selectedBlock > 0 && x == st[selectedBlock - 1]) {
        if (enter) releaseKeyChain();
        return;
    }
    // A chain the pointer left behind is not the keyboard's to grow.
    if (selectedBlock > 0 && !keyChain) return;
    addBlock(x);
    keyChain = selectedBlock > 0;
}

void GameMaster::keyStepBack() {
    if (!keyChain || selectedBlock < 1) return;
    if (selectedBlock >= 2) {
        stepBack();
        return;
    }
    unclick(st[0]);
    if (lineScript) lineScript->DestroySingleLine(1);
    st.fill(-1);
    selectedBlock = 0;
    keyChain = false;
    GlobalScript::playSound(audioSource.get(), unSelectClip, false);
    if (audioSource) GlobalScript::ResetPitch(*audioSource);
    lightPulse();
}

void GameMaster::releaseKeyChain() {
    if (audioSource) GlobalScript::ResetPitch(*audioSource);
    release();
    selectedBlock = 0;
    st.fill(-1);
    keyChain = false;
}

void GameMaster::followCursor() {
    BoardCursor* c = cursor.get();
    if (!c || !c->shown()) return;
    // The ring marks a cell: after a fall it rings the block that now rests there.
    if (!onBoard(c->index()) || (gameState != GameState::Running && gameState != GameState::Pause)) {
        c->hide();
        return;
    }
    qb::GameObject* now = &block[c->index()]->gameObject();
    c->place(c->index(), now);
}

}  // namespace quibrant
