// The tutorial's boards by keyboard, as on the game board: arrows move the cursor, Space or Enter
// starts a chain or adds the cursor's block when the tutorial's chain rule lets it join, Backspace takes
// the last block back, Enter on the chain's last block merges, Escape drops the chain.
#include "platform/Input.hpp"
#include "shell/GlobalScript.hpp"
#include "tutorial/TutorialGameMaster.hpp"

namespace quibrant {

bool TutorialGameMaster::readKeys() {
    BoardCursor* c = cursor.get();
    if (!c) return false;
    if (qb::input::getKeyDown(qb::Key::Escape) && n > 0) {
        if (audioSource) GlobalScript::ResetPitch(*audioSource);
        abandonChain();
        return true;
    }
    const BoardCursor::Direction d = BoardCursor::arrowDown();
    const bool enter = qb::input::getKeyDown(qb::Key::Enter);
    const bool act = enter || qb::input::getKeyDown(qb::Key::Space);
    const bool back = qb::input::getKeyDown(qb::Key::Backspace);
    if (d == BoardCursor::Direction::None && !act && !back) return false;
    const auto at = [this](int i) -> qb::GameObject* {
        return i >= 0 && static_cast<size_t>(i) < block.size() ? block[static_cast<size_t>(i)].get()
                                                               : nullptr;
    };
    if (!c->shown() || !at(c->index())) {
        // The first key shows where the cursor is: the step's first block still on the board.
        for (int i = 0; i < static_cast<int>(block.size()); ++i)
            if (qb::GameObject* g = at(i)) {
                c->place(i, g);
                break;
            }
        return true;
    }
    if (back) {
        if (!keyChain || n < 1) return true;
        if (n >= 2) {
            stepBack();
            return true;
        }
        GlobalScript::playSound(audioSource.get(), unSelectClip, false);
        if (audioSource) GlobalScript::ResetPitch(*audioSource);
        abandonChain();
        return true;
    }
    if (d != BoardCursor::Direction::None) {
        std::vector<std::optional<qb::Vec2>> rest(block.size());
        for (size_t i = 0; i < block.size(); ++i)
            if (qb::GameObject* g = block[i].get()) rest[i] = g->worldPosition().xy();
        const int to = BoardCursor::step(rest, c->index(), d);
        c->place(to, at(to));
        return true;
    }
    const int x = c->index();
    if (n > 0 && x == st[static_cast<size_t>(n - 1)]) {
        if (enter) {
            if (audioSource) GlobalScript::ResetPitch(*audioSource);
            release();
            n = 0;
            keyChain = false;
        }
        return true;
    }
    if (n > 0 && !keyChain) return true;  // a chain the pointer left behind is not the keys' to grow
    tryJoin(x);
    keyChain = n > 0;
    return true;
}

}  // namespace quibrant
