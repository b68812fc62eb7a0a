#pragma once
// Undo: a snapshot of the board before every merge, and the undo of the newest one. Five undos per
// installation are free, each later one costs 5 coins; an undo also takes back the coins its move
// collected, and the wallet never goes below 0 for it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "board/blockcontroler.hpp"
#include "platform/Component.hpp"
#include "platform/Function.hpp"
#include "platform/Ui.hpp"
#include "rewards/UndoData.hpp"
#include "shell/PrefProperty.hpp"

namespace quibrant {

class UndoHandler : public qb::Behaviour<UndoHandler> {
public:
    /// Puts the board back: the snapshot and the number of snapshots left after it.
    using RestoreAction = qb::Function<void(UndoData, int)>;

    std::vector<UndoData> undoBlock;  ///< oldest first

    qb::Ref<qb::GameObject> coinObj;  ///< price tag on the undo button, shown once no free undo is left
    qb::Ref<qb::Text> undoText;       ///< free undos left, shown while there is one

    void requiredReferences(qb::RequiredRefs& r) const override {
        r.of("UndoHandler")("coinObj", coinObj)("undoText", undoText);
    }

    void awake() override;

    /// Records the board, the current score and the coins the coming move collects; then runs
    /// `callBack`. Called before the move changes anything.
    void SetUndo(const std::vector<qb::Ref<blockcontroler>>& block, int coinCounter,
                 const qb::Function<void()>& callBack = {});
    /// Hands the newest snapshot to `callBack` when an undo may go ahead, else tells the player why not.
    void Undo(RestoreAction callBack);

    /// The free undos left; a stored count below 0 (which the game never writes) reads as 0.
    static int32_t freeUndosLeft() { return std::max(maxUndoPref.get(), 0); }

    static constexpr int kUndoPrice = 5;
    static constexpr int kFreeUndos = 5;
    static constexpr const char* kNotEnoughCoins = "Not enough coins!";
    static constexpr const char* kNoUndoMove = "No available undo move!";

private:
    static inline IntPref maxUndoPref{"MAX_UNDO_COUNT", kFreeUndos};
    int32_t maxUndo() const { return freeUndosLeft(); }
    void maxUndo(int32_t v);
    void showFreeUndos();
    /// Drops the newest snapshot and hands it to `callBack`.
    void restoreNewest(const RestoreAction& callBack);
    static void toast(const char* message);
    static void openAddCoin();
};

}  // namespace quibrant
