/*
 * Keeps a stack of board snapshots and hands the newest one to a callback, which does the actual
 * restoring. SetUndo pushes a snapshot; Undo decides whether a free undo or the price covers it,
 * pops through restoreNewest, and settles the payment only after the callback has run. Each change
 * of the stored free count goes through maxUndo, which also refreshes the button.
 */
#include "rewards/UndoHandler.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "board/GameMaster.hpp"
#include "platform/Function.hpp"
#include "rewards/CoinChange.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant {

void UndoHandler::awake() { showFreeUndos(); }

void UndoHandler::maxUndo(int32_t v) {
    maxUndoPref = v;
    showFreeUndos();
}

void UndoHandler::showFreeUndos() {
    const int32_t left = maxUndo();
    if (qb::Text* t = undoText.get()) {
        t->text = std::to_string(left);
        t->gameObject().setActive(left > 0);
    }
    if (qb::GameObject* tag = coinObj.get()) tag->setActive(left <= 0);
}

void UndoHandler::SetUndo(const std::vector<qb::Ref<blockcontroler>>& block, int coinCounter,
                          const qb::Function<void()>& callBack) {
    std::vector<BlockData> cells;
    cells.reserve(block.size());
    for (auto& b : block) {
        const blockcontroler* c = b.get();
        // A missing block still gets an entry, 0 without a coin, so positions keep matching board
        // indices.
        cells.emplace_back(c ? c->getNum() : 0, c && c->coinShown());
    }
    UndoData snapshot;
    snapshot.blockDatas = std::move(cells);
    snapshot.score = GameMaster::gameMaster ? GameMaster::gameMaster->score() : 0;
    snapshot.coin = coinCounter;
    undoBlock.push_back(std::move(snapshot));
    if (callBack) callBack();
}

// Needs a non-empty stack, which both callers check. The pop comes first, so with three snapshots
// stored the callback is told 2.
void UndoHandler::restoreNewest(const RestoreAction& callBack) {
    UndoData newest = std::move(undoBlock.back());
    undoBlock.pop_back();
    if (callBack) callBack(std::move(newest), static_cast<int>(undoBlock.size()));
}

// The restore takes the undone move's coins back out of the wallet, so a paid undo needs the price
// on top of those, and a free one takes back no more than the wallet holds.
void UndoHandler::Undo(RestoreAction callBack) {
    const int32_t wallet = GlobalScript::totalCoins;
    if (maxUndo() <= 0) {
        const int32_t takenBack = undoBlock.empty() ? 0 : undoBlock.back().coin;
        // With 3 coins to take back, a wallet of 7 is refused and one of 8 passes.
        if (wallet < kUndoPrice + takenBack) {
            toast(kNotEnoughCoins);
            openAddCoin();
            return;
        }
        if (!undoBlock.empty()) {
            restoreNewest(std::move(callBack));
            GlobalScript::totalCoins -= kUndoPrice;
            CoinChange::OnEvent.invoke();
            return;
        }
    } else if (!undoBlock.empty()) {
        UndoData& newest = undoBlock.back();
        // If the move collected 4 coins and the wallet holds 2, the callback is handed 2.
        newest.coin = std::clamp(newest.coin, 0, std::max(wallet, 0));
        restoreNewest(std::move(callBack));
        maxUndo(maxUndo() - 1);
        return;
    }
    toast(kNoUndoMove);
}

void UndoHandler::toast(const char* message) {
    if (NotificationHandler* n = NotificationHandler::Instance.get()) n->ShowNotification(message);
}

void UndoHandler::openAddCoin() {
    if (GuiHandler* gui = GuiHandler::instance.get()) gui->HomeAddCoinClick();
}

}  // namespace quibrant
