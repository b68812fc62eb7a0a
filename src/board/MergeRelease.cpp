// Lifting the finger: the chain merges into its last block, the columns collapse and refill, and the
// board is checked for a move left.
#include <algorithm>
#include <bit>
#include <utility>

#include "board/ChainRule.hpp"
#include "board/GameData.hpp"
#include "board/GameMaster.hpp"
#include "platform/Random.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant {

int64_t GameMaster::mergedValue(int64_t sum) { return chain_rule::mergedValue(sum); }

void GameMaster::release() {
    const int n = selectedBlock;
    if (lineScript) lineScript->DestroyAllLine();
    dublicateBlockHandler.counter = 0;
    if (n < 1 || !onBoard(st[n - 1])) return;
    const int targetIndex = st[n - 1];
    blockcontroler& target = *block[targetIndex];
    qb::Ref<GameMaster> self(this);
    int64_t sum = 0;
    int coinCounter = 0;
    for (int i = 0; i < n; ++i) {
        if (!onBoard(st[i])) continue;
        if (i < n - 1 && gameGround)
            dublicateBlockHandler.BlockMoveToPos(*block[st[i]], target, *gameGround, [self] {
                if (self) self->shouldMove = true;
            });
        // A chain of 2^50 blocks is at most 40 × 2^50: far from overflowing.
        sum += block[st[i]]->getNum();
        if (block[st[i]]->coinShown()) ++coinCounter;
    }
    target.isLast = true;
    if (n > 1) {
        GlobalScript::playSound(audioSource.get(), mergeClip, false);
        const int64_t merged = mergedValue(sum);
        // Before anything changes: the snapshot holds the board and the score from before the move.
        if (UndoHandler* u = undoHandler.get()) {
            qb::Ref<GuiHandler> gui = guiHandler;
            u->SetUndo(block, coinCounter, [gui] {
                if (qb::Button* b = gui ? gui->undoButton.get() : nullptr) b->interactable = true;
            });
        }
        addScore(merged);
        shouldMove = false;  // until the last flight copy lands
        setNum(targetIndex, merged);
        if (BadgeHandler* badges = badgeHandler.get()) {
            qb::Ref<CongratulationsHandler> congo = congratulationsHandler;
            badges->CheckBadgeBlock(target, [self, congo, n, targetIndex](bool badgeAnim) {
                if (self && congo && self->onBoard(targetIndex))
                    congo->CheckCongratulations(self->block, *self->block[targetIndex], n, badgeAnim);
            });
        }
        if (CoinsHandler* coins = coinsHandler.get()) coins->SetCoinOnBlock(block, st, n, &rand);
    }
    if (n > 1) recordEvent(RecordEvent::merge(std::vector<int>(st.begin(), st.begin() + n)));
    unclick(targetIndex);
    collapseAndRefill();
    if (blockAvailability.Checkblock(column, row, numbers()))
        GameData::Instance().SaveCurrentGame();
    else
        GameEnd();
}

void GameMaster::collapseAndRefill() {
    for (int j = 0; j < column; ++j) {
        int cnt = 0;  // blocks removed so far in this column
        int l = 0;    // next free row from the bottom
        for (int k = 0; k < row; ++k) {
            const int x = k + j * row;
            if (getclicked(x)) {
                unclick(x);
                ++cnt;
            } else {
                movetoPosition(x, cnt);
                std::swap(block[x], block[l + j * row]);
                ++l;
            }
        }
        // The removed blocks now fill the top of the column: renumber them and drop them in from
        // `cnt` rows above the board.
        for (; l < row; ++l) {
            const int x = l + j * row;
            setNum(x, Rand(1));
            setPosition(x, j, cnt + l);
            movetoPosition(x, cnt);
        }
    }
}

int64_t GameMaster::Rand(int newNum) {
    int e;
    if (newNum != 1) {
        e = rand.next(1, 5);
    } else {
        const int64_t h = GetHighestNum();
        const float w = h < 1024 ? probability_weak_factor_1 : probability_weak_factor_2;
        const float m = probability_medium_cut * w;
        const float b = probability_big_cut * w;
        // The board's own generator: the shared source is also drawn by decorations, so a replay of
        // the same moves would refill differently.
        const float r = rand.value();
        if (h >= 512 && r <= b) {
            const int top = static_cast<int>(std::bit_width(static_cast<uint64_t>(h))) - 1;  // h = 2^top
            e = rand.next(9, top + 1);
        } else if (r <= m) {
            e = rand.next(5, 9);
        } else {
            e = rand.next(1, 5);
        }
    }
    return int64_t(1) << e;
}

void GameMaster::MoveDuplicateBlockToZero(const qb::Ref<qb::GameObject>& obj) {
    qb::GameObject* g = obj.get();
    if (!g) return;
    qb::Ref<GameMaster> self(this);
    dublicateBlockHandler.BlockMoveToZero(*g, {0, 0, 0}, [self] {
        if (self) self->shouldMove = true;
    });
}

}  // namespace quibrant
