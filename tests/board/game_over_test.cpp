// The end of a game: the move check, the indicator, the rearrangement 2.5 s later, the cleared save,
// the revive, and restoring a board from an undo snapshot.
#include <algorithm>
#include <tuple>

#include "board/BlockAvailability.hpp"
#include "board/BoardFixture.hpp"
#include "board/GameData.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"

namespace quibrant::testing {
namespace {

// Checkblock is tested on bare number lists, without a scene. The list index is column × rows +
// row, so in a 3×3 case index 4 is the middle cell and index 5 the top of column 1. Entries next
// to each other in the list need not touch on the board: index 2 is the top of column 0, index 3
// the bottom of column 1.
TEST(Checkblock, FindsEqualNeighboursDiagonalsIncluded) {
    struct Case {
        const char* name;
        int columns, rows;
        std::vector<int64_t> numbers;  // board index order: column by column, bottom up
        bool move;
    };
    // Each true case holds exactly one equal pair, so a check that skips one direction or one edge
    // fails on its own row. The rising diagonal pairs indices 0 and 4, the falling one 1 and 3,
    // the last column 7 and 8, the top row 2 and 5. The false cases with equal numbers keep them
    // two cells apart.
    const Case cases[] = {
            {"no equal neighbours", 3, 3, {2, 4, 2, 8, 16, 8, 2, 4, 2}, false},
            {"only the rising diagonal", 3, 3, {2, 4, 8, 16, 2, 32, 64, 128, 256}, true},
            {"only the falling diagonal", 3, 3, {4, 2, 8, 2, 32, 64, 128, 256, 512}, true},
            {"only a pair in the last column", 3, 3, {2, 4, 8, 16, 32, 64, 128, 512, 512}, true},
            {"only a pair along the top row", 3, 3, {2, 4, 8, 16, 32, 8, 128, 256, 512}, true},
            {"equal two cells apart", 3, 3, {2, 4, 2, 16, 32, 64, 128, 256, 512}, false},
            {"last column, two cells apart", 2, 3, {2, 4, 8, 16, 32, 16}, false},
            {"no columns", 0, 3, {}, false},
    };
    BlockAvailability check;
    for (const Case& c : cases) EXPECT_EQ(check.Checkblock(c.columns, c.rows, c.numbers), c.move) << c.name;
}

class GameOver : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
    }
    /// Ends the game by releasing a single block on a board without any move.
    void endGame() {
        // A chain of one block merges nothing, but its release still runs the move check. The
        // board must therefore hold no equal neighbours before this call.
        swipe({{0, 0}});
        // A failed ASSERT in a helper returns from the helper only; the calling test carries on.
        ASSERT_EQ(gm().gameState, GameState::GameOver);
    }
    bool gameOverShown() { return gm().guiHandler->GameOverScreen->gameObject().activeSelf(); }
    /// Where sorted position p ends up: runs of `row`, even runs reversed, element `index` of run
    /// `idx` at board index index × column + idx.
    int boardIndexOfSorted(int p) {
        // With 5 columns and 8 rows, sorted position 0 is in run 0, which is reversed, so its
        // element is 7 and its board index 7 × 5 + 0 = 35. Position 7 gives element 0 and index 0;
        // position 8 starts run 1, which is not reversed, and gives index 1.
        const int rows = gm().row, cols = gm().column;
        int run = p / rows, inRun = p % rows;
        int element = run % 2 == 0 ? rows - 1 - inRun : inRun;
        return element * cols + run;
    }
};

TEST_F(GameOver, NoMoveShowsTheIndicatorAtOnceAndTheScreenAfterTwoAndAHalfSeconds) {
    setBoard({}, false);
    // The save puts all 40 blocks into blockValue, so the later checks can tell a cleared save
    // from one that was never filled.
    GameData::Instance().SaveCurrentGame();  // something to clear
    endGame();
    EXPECT_TRUE(gm().guiHandler->noMoveLeftAnim->activeSelf());
    EXPECT_EQ(GameData::Instance().blockValue.size(), 40u) << "not cleared before the pause ends";
    // The two waits bracket the pause: nothing may show at 2.4 s, and the screen must be up at 2.5
    // s.
    wait(2.4);
    EXPECT_FALSE(gameOverShown());
    wait(0.1);
    EXPECT_TRUE(gameOverShown());
    EXPECT_EQ(store.getString("GameData"), R"({"cScore":0,"blockValue":[]})");
}

TEST_F(GameOver, RearrangesLargestFirstByRunsKeepingEqualNumbersInOrder) {
    setBoard({}, false);
    // Two equal numbers far apart: after the rearrangement they must be neighbours, in board order.
    gm().setNum(index({0, 5}), 64);
    // These cells have board indices 5 and 25, so the block in column 0 comes first in board
    // order. They are too far apart to count as a move.
    gm().setNum(index({3, 1}), 64);
    // The blocks are remembered by address, because their equal numbers could not tell them apart
    // after the rearrangement.
    blockcontroler* firstOf64 = &at({0, 5});
    blockcontroler* secondOf64 = &at({3, 1});
    std::vector<qb::Vec3> positions;
    for (auto& b : gm().block) positions.push_back(b->gameObject().localPosition);

    endGame();
    wait(2.5);
    std::vector<blockcontroler*> order;  // the blocks in sorted order, read back from the board
    for (int p = 0; p < static_cast<int>(gm().block.size()); ++p)
        order.push_back(gm().block[static_cast<size_t>(boardIndexOfSorted(p))].get());
    for (size_t i = 1; i < order.size(); ++i) EXPECT_GE(order[i - 1]->getNum(), order[i]->getNum()) << i;
    auto pos = [&](blockcontroler* b) { return std::find(order.begin(), order.end(), b) - order.begin(); };
    EXPECT_EQ(pos(secondOf64), pos(firstOf64) + 1) << "equal numbers keep their board order";
    EXPECT_TRUE(gm().blockAvailability.Checkblock(gm().column, gm().row, gm().numbers()));
    // Only the entries moved; the blocks stay where they stood until a revive.
    std::vector<qb::Vec3> now;
    for (auto& b : gm().block) now.push_back(b->gameObject().localPosition);
    // The entries have changed index, so the two lists hold the same places in different orders.
    // Sorting both by x and y compares the places alone, whichever block stands there.
    std::sort(positions.begin(), positions.end(),
              [](auto a, auto b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    std::sort(now.begin(), now.end(), [](auto a, auto b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    EXPECT_EQ(now, positions);
}

TEST_F(GameOver, AllDistinctNumbersGetTwoOnEveryTopCell) {
    // The numbers run from 2 to 2^40 without a repeat, so sorting alone could not produce an equal
    // pair. The shift is done in 64 bits because an int would overflow long before the last block.
    for (int x = 0; x < static_cast<int>(gm().block.size()); ++x) gm().setNum(x, int64_t(2) << x);
    endGame();
    wait(2.5);
    // A whole top row of 2s gives equal neighbours side by side, which is why the move check below
    // must succeed.
    for (int j = 0; j < gm().column; ++j) EXPECT_EQ(at({j, gm().row - 1}).getNum(), 2) << "column " << j;
    EXPECT_TRUE(gm().blockAvailability.Checkblock(gm().column, gm().row, gm().numbers()));
}

TEST_F(GameOver, ReviveGlidesTheBlocksHomeResumesAndSavesTheRearrangedBoard) {
    setBoard({{{2, 4}, 64}, {{0, 0}, 64}}, false);
    gm().score(300);
    // No merge has made the button usable here, so it is switched on by hand; otherwise the later
    // check for false would prove nothing.
    gm().guiHandler->undoButton->interactable = true;
    endGame();
    wait(2.5);
    ASSERT_TRUE(gameOverShown());

    act("GameMaster", "ClickToRevive");
    EXPECT_EQ(gm().gameState, GameState::Running);
    EXPECT_FALSE(gm().guiHandler->undoButton->interactable);
    // The save is compared before any wait, so it must already hold the rearranged numbers while
    // the blocks still have to glide. The last check ties the stored text to the same data.
    const GameData& saved = GameData::Instance();
    EXPECT_EQ(saved.cScore, 300);
    ASSERT_EQ(saved.blockValue.size(), gm().block.size());
    for (size_t x = 0; x < saved.blockValue.size(); ++x)
        EXPECT_EQ(saved.blockValue[x].number, gm().block[x]->getNum());
    EXPECT_EQ(store.getString("GameData"), saved.toJson());

    wait(0.7);
    EXPECT_FALSE(gameOverShown());
    // The pitch is the block size plus the gap. Each block must end at the cell its new index
    // stands for, which shows that positions have caught up with the rearranged entries.
    const float pitchX = gm().blockSize + gm().blockSpaceX, pitchY = gm().blockSize + gm().blockSpaceY;
    for (int j = 0; j < gm().column; ++j)
        for (int k = 0; k < gm().row; ++k) {
            qb::Vec3 p = at({j, k}).gameObject().localPosition;
            EXPECT_NEAR(p.x, gm().startBlockX + pitchX * j, 1e-4);
            EXPECT_NEAR(p.y, gm().startBlockY + pitchY * k, 1e-4);
        }
    EXPECT_TRUE(gm().blockAvailability.Checkblock(gm().column, gm().row, gm().numbers()));
}

TEST_F(GameOver, PauseAndUndoDoNothingOnceTheGameHasEnded) {
    // A real merge that leaves no move: the undo has a snapshot, the button was made usable.
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}}, false);
    swipe({{0, 0}, {0, 1}});
    ASSERT_EQ(gm().gameState, GameState::GameOver);
    settle();
    GuiHandler& gui = *gm().guiHandler;
    EXPECT_FALSE(gui.undoButton->interactable);
    EXPECT_FALSE(gui.pauseButton->interactable);
    // The count reads as 5 while nothing is stored, so the same default is used in every
    // comparison.
    const int undosLeft = store.getInt("MAX_UNDO_COUNT", 5);

    for (double at : {0.0, 2.0}) {  // during the wait, and on the game-over screen
        act("GameMaster", "ClickToUndo");
        act("GameMaster", "ClickToPause");
        // Escape and Z lead to the same actions as the two buttons, so both routes have to be
        // closed after the end.
        qb::input_feed::keyDown(qb::Key::Escape);
        tick();
        qb::input_feed::keyDown(qb::Key::Z);
        tick();
        EXPECT_EQ(gm().gameState, GameState::GameOver) << at;
        EXPECT_FALSE(gui.PauseScreen->gameObject().activeSelf()) << at;
        EXPECT_EQ(store.getInt("MAX_UNDO_COUNT", 5), undosLeft) << at;
        wait(at);
    }
    ASSERT_TRUE(gameOverShown());
    EXPECT_EQ(gm().gameState, GameState::GameOver);

    act("GameMaster", "ClickToRevive");
    EXPECT_TRUE(gui.pauseButton->interactable) << "a revive gives the pause back";
    EXPECT_FALSE(gui.undoButton->interactable) << "no undo goes back past a revive";
    // The pause is also carried out, since a usable button alone would not show that the state
    // accepts it.
    act("GameMaster", "ClickToPause");
    EXPECT_EQ(gm().gameState, GameState::Pause);
}

TEST_F(GameOver, AGameEndedUnderThePausePopUpStaysEndedAfterContinue) {
    act("GameMaster", "ClickToPause");
    // The E key ends the game without a release on the board, which makes it possible to reach
    // GameOver from Pause.
    qb::input_feed::keyDown(qb::Key::E);
    tick();
    ASSERT_EQ(gm().gameState, GameState::GameOver);
    // Closing the pause normally sets the state to Running. Here it must leave GameOver alone, and
    // the delayed screen must still arrive.
    act("GameMaster", "ClickToClosePause");
    EXPECT_EQ(gm().gameState, GameState::GameOver);
    wait(2.5);
    EXPECT_TRUE(gameOverShown());
    EXPECT_EQ(gm().gameState, GameState::GameOver);
}

TEST_F(GameOver, EndsOnlyOnce) {
    setBoard({}, false);
    endGame();
    wait(1);
    // The second call comes 1 s into the pause. If it started another routine, that one would show
    // the screen at 3.5 s; the screen is hidden at 2.6 s and watched until 5.1 s, which covers
    // that moment.
    gm().GameEnd();
    wait(1.6);
    EXPECT_TRUE(gameOverShown());
    gm().guiHandler->GameOverScreen->gameObject().setActive(false);
    wait(2.5);
    EXPECT_FALSE(gameOverShown()) << "a second GameEnd started no second routine";
}

TEST_F(GameOver, UndoSnapshotRestoresNumbersCoinsScoreAndTakesTheCoinsBack) {
    GlobalScript::totalCoins = 5;
    gm().score(1000);
    UndoData snapshot;
    // The numbers cycle through 4, 8, 16, 32 and 64, and every seventh block carries a coin: block
    // 0 is 4 with a coin, block 7 is 16 with a coin.
    for (int x = 0; x < static_cast<int>(gm().block.size()); ++x)
        snapshot.blockDatas.emplace_back(int64_t(4) << (x % 5), x % 7 == 0);
    snapshot.score = 100;
    snapshot.coin = 2;
    std::vector<qb::Vec3> positions;
    for (auto& b : gm().block) positions.push_back(b->gameObject().localPosition);
    gm().guiHandler->undoButton->interactable = true;

    // The second argument is the number of undos left, which decides whether the button stays
    // usable. The snapshot's 2 coins are taken off the total, 5 − 2 = 3.
    gm().SetBlocksAfterUndo(snapshot, 1);
    for (size_t x = 0; x < gm().block.size(); ++x) {
        EXPECT_EQ(gm().block[x]->getNum(), snapshot.blockDatas[x].number);
        EXPECT_EQ(gm().block[x]->coinShown(), snapshot.blockDatas[x].coin);
        // An undo writes numbers and coins into the blocks where they stand; none of them moves.
        EXPECT_EQ(gm().block[x]->gameObject().localPosition, positions[x]);
    }
    EXPECT_EQ(GlobalScript::totalCoins, 3);
    EXPECT_EQ(gm().score(), 100);
    EXPECT_EQ(qb::getLong(store, "BestScore"), 1000) << "the best score is never lowered";
    EXPECT_TRUE(gm().guiHandler->undoButton->interactable);

    gm().SetBlocksAfterUndo(snapshot, 0);
    EXPECT_FALSE(gm().guiHandler->undoButton->interactable) << "nothing left to undo";
}

}  // namespace
}  // namespace quibrant::testing
