// Undo: snapshots, the free undos and the price after them, the refusals, and a wallet that never
// goes below zero.
#include <string>

#include "board/GameMaster.hpp"
#include "platform/Platform.hpp"
#include "rewards/RewardsFixture.hpp"
#include "rewards/UndoHandler.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant::testing {
namespace {

// Builds a small scene by hand and drives UndoHandler in it directly, with no swipes. build()
// assigns all the pointers below anew, so a pointer a test kept from before a second build() must
// not be used after it.
class Undo : public RewardsFixture {
protected:
    void SetUp() override {
        RewardsFixture::SetUp();
        build();
    }
    /// A 2 x 2 board with its controller, the undo button, the add-coin pop-up and the toast.
    void build() {
        // A test may call build() repeatedly, so the old scene and the list of its blocks go
        // first. Without the clear, the list given to the GameMaster would still hold blocks of
        // the scene before, while row and column allow for four.
        qb::Engine::reset();
        blocks.clear();
        for (int i = 0; i < 4; ++i) makeBlock(2);
        qb::GameObject* guiObj = qb::createObject("Gui");
        gui = guiObj->addComponent<GuiHandler>();
        gui->undoButton = qb::createObject("UndoButton", guiObj)->addComponent<qb::Button>();
        // Starts unusable, so a test that later finds it usable knows that the callback passed in
        // move() has run.
        gui->undoButton->interactable = false;
        qb::GameObject* addCoin = qb::createObject("AddCoinPopUp", guiObj);
        gui->addCoinPopUp = addCoin->addComponent<PopUpHandler>();
        addCoin->setActive(false);

        qb::GameObject* toastObj = qb::createObject("Toast");
        toast = toastObj->addComponent<NotificationHandler>();
        toast->text = qb::createObject("Text", toastObj)->addComponent<qb::Text>();

        gm = qb::createObject("GameMaster")->addComponent<GameMaster>();
        gm->row = 2;
        gm->column = 2;
        gm->block = blocks;
        gm->guiHandler = gui;

        qb::GameObject* undoObj = qb::createObject("UndoHandler");
        undoObj->setActive(false);  // configured before it first shows the free undos
        undo = undoObj->addComponent<UndoHandler>();
        undo->undoText = qb::createObject("UndoText", undoObj)->addComponent<qb::Text>();
        undo->coinObj = qb::createObject("CoinTag", undoObj);
        undoObj->setActive(true);
        tick();
    }
    // Writes the numbers in block order from index 0. A shorter list leaves the remaining cells as
    // they are, and a list longer than four would index past the 2 x 2 board.
    void setBoard(std::vector<int64_t> numbers, int64_t score) {
        for (size_t i = 0; i < numbers.size(); ++i) gm->setNum(static_cast<int>(i), numbers[i]);
        gm->score(score);
    }
    std::vector<int64_t> board() const { return gm->numbers(); }
    /// A merge as the board records it: the snapshot, then the move's changes.
    void move(int coinsCollected, std::vector<int64_t> after, int64_t scoreAfter) {
        // SetUndo must run before setBoard, because it records the board to go back to; the other
        // way round an undo would restore the board after the move. The coins are only noted in
        // the snapshot: this helper adds nothing to the wallet, so each test sets totalCoins
        // itself.
        undo->SetUndo(gm->block, coinsCollected, [this] { gui->undoButton->interactable = true; });
        setBoard(std::move(after), scoreAfter);
    }
    void pressUndo() {
        qb::Ref<GameMaster> g(gm);
        // The board is put back through this callback, which passes the snapshot and the count on
        // to the GameMaster. A refused undo has to leave the numbers as they were.
        undo->Undo([g](UndoData d, int left) { g->SetBlocksAfterUndo(std::move(d), left); });
    }
    std::string toastText() const { return toast->showing() ? toast->text->text : ""; }
    bool addCoinOpen() const { return gui->addCoinPopUp->gameObject().activeSelf(); }
    // With no stored value the count reads as 5, so a test that starts from an empty store begins
    // with five free undos.
    int freeUndos() const { return store.getInt("MAX_UNDO_COUNT", 5); }

    GuiHandler* gui = nullptr;
    NotificationHandler* toast = nullptr;
    GameMaster* gm = nullptr;
    UndoHandler* undo = nullptr;
};

// A paid undo needs the price of 5 plus the coins the move collected: with 10 coins and 2
// collected, 10 - 5 - 2 leaves 3, but 5 coins fall short of 7 and nothing changes. A free undo
// isn't refused for lack of coins; it takes what the wallet has, so 1 coin against 2 collected
// ends at 0. With nothing to undo, the message still depends on the wallet: 3 coins and no free
// undo bring the not-enough-coins toast and the pop-up, 5 coins the no-move toast.
TEST_F(Undo, PriceRefusalsAndAWalletThatStaysAtOrAboveZero) {
    const char* broke = UndoHandler::kNotEnoughCoins;
    const char* nothing = UndoHandler::kNoUndoMove;
    struct Case {
        const char* name;
        int freeLeft;
        int wallet;     // when the undo is pressed
        int collected;  // coins the undone move collected; -1: nothing to undo
        bool restored;
        int walletAfter;
        int freeAfter;
        const char* toast;
        bool addCoin;
    };
    const Case cases[] = {
            {"paid: the price and the move's coins", 0, 10, 2, true, 3, 0, "", false},
            {"paid: exactly the price plus the move's coins", 0, 7, 2, true, 0, 0, "", false},
            {"paid: 5 coins, 2 of them the move's, is refused", 0, 5, 2, false, 5, 0, broke, true},
            {"paid: exactly the price, nothing collected", 0, 5, 0, true, 0, 0, "", false},
            {"free: takes back the move's coins", 3, 9, 2, true, 7, 2, "", false},
            {"free: coins already spent, takes back what is left", 3, 1, 2, true, 0, 2, "", false},
            {"free: empty wallet", 1, 0, 3, true, 0, 0, "", false},
            {"nothing to undo, no free undo, 3 coins", 0, 3, -1, false, 3, 0, broke, true},
            {"nothing to undo, no free undo, 5 coins", 0, 5, -1, false, 5, 0, nothing, false},
            {"nothing to undo, a free undo left", 2, 0, -1, false, 0, 2, nothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.clear();
        // The count is stored before build(), so the new UndoHandler starts up with it.
        store.setInt("MAX_UNDO_COUNT", c.freeLeft);
        build();
        setBoard({2, 2, 4, 8}, 100);
        // A case with -1 records no snapshot, so the board and the score of 100 stay as set above
        // and afterMove equals the starting board.
        if (c.collected >= 0) move(c.collected, {4, 16, 32, 64}, 104);
        const std::vector<int64_t> afterMove = board();
        // Set after the move, so it is the balance at the press, with the move's coins already
        // counted in or spent.
        GlobalScript::totalCoins = c.wallet;

        pressUndo();
        tick();
        EXPECT_EQ(board(), (c.restored ? std::vector<int64_t>{2, 2, 4, 8} : afterMove));
        // 100 is right both for a restored board and for one that never moved; only a refused undo
        // of a real move leaves 104.
        EXPECT_EQ(gm->score(), c.restored || c.collected < 0 ? 100 : 104);
        EXPECT_EQ(GlobalScript::totalCoins, c.walletAfter);
        EXPECT_EQ(freeUndos(), c.freeAfter);
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(addCoinOpen(), c.addCoin);
        // A refusal keeps its snapshot, so the player can get coins and try the same undo again; a
        // successful undo uses it up.
        EXPECT_EQ(undo->undoBlock.size(), c.collected >= 0 && !c.restored ? 1u : 0u);
    }
}

TEST_F(Undo, TwoUndosInARowGoBackTwoMovesThenTheButtonTurnsUnusable) {
    setBoard({2, 2, 4, 8}, 10);
    // The marker is shown before move() so that the first snapshot includes it, then hidden as if
    // the coin had been collected.
    gm->block[0]->showCoin(true);
    move(1, {4, 4, 4, 8}, 14);
    gm->block[0]->showCoin(false);
    // This is the coin of the first move. The second move collected none, so the first undo leaves
    // the wallet alone and the second takes it from 1 to 0. Both are free, which brings the count
    // from 5 to 3.
    GlobalScript::totalCoins = 1;
    move(0, {8, 16, 2, 2}, 30);
    EXPECT_TRUE(gui->undoButton->interactable);

    pressUndo();
    EXPECT_EQ(board(), (std::vector<int64_t>{4, 4, 4, 8}));
    EXPECT_EQ(gm->score(), 14);
    EXPECT_TRUE(gui->undoButton->interactable) << "one snapshot is left";
    pressUndo();
    EXPECT_EQ(board(), (std::vector<int64_t>{2, 2, 4, 8}));
    EXPECT_EQ(gm->score(), 10);
    EXPECT_TRUE(gm->block[0]->coinShown()) << "the coin marker comes back with its snapshot";
    EXPECT_EQ(GlobalScript::totalCoins, 0) << "the first move's coin is taken back";
    EXPECT_FALSE(gui->undoButton->interactable);
    EXPECT_EQ(freeUndos(), 3);
}

TEST_F(Undo, FiveFreeUndosCountDownThenThePriceTagShows) {
    EXPECT_EQ(undo->undoText->text, "5");
    setBoard({2, 2, 4, 8}, 0);
    // Six snapshots, one for each press below. The moves leave the board unchanged because only
    // the count, the label and the price matter here.
    for (int i = 0; i < 6; ++i) move(0, {2, 2, 4, 8}, 0);
    // Exactly one price: if any of the five free undos cost a coin, the sixth could not be paid.
    GlobalScript::totalCoins = 5;
    for (const char* shown : {"4", "3", "2", "1"}) {
        pressUndo();
        EXPECT_EQ(undo->undoText->text, shown);
        EXPECT_TRUE(undo->undoText->gameObject().activeSelf());
        EXPECT_FALSE(undo->coinObj->activeSelf());
    }
    // The fifth press uses the last free undo, so the count is hidden and the price tag takes its
    // place before anything has been charged.
    pressUndo();
    EXPECT_FALSE(undo->undoText->gameObject().activeSelf());
    EXPECT_TRUE(undo->coinObj->activeSelf());
    EXPECT_EQ(GlobalScript::totalCoins, 5) << "the five free ones cost nothing";
    pressUndo();
    EXPECT_EQ(GlobalScript::totalCoins, 0) << "the sixth costs 5 coins";
    EXPECT_TRUE(undo->undoBlock.empty());
}

}  // namespace
}  // namespace quibrant::testing
