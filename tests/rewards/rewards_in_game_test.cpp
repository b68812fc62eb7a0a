// The rewards inside the running game: a released chain records its snapshot and collects its coins,
// an undo puts both back, a revive drops every snapshot, and the driver's snapshot shows it all.
#include <string>

#include "board/BoardFixture.hpp"
#include "rewards/UndoHandler.hpp"
#include "scenes/Automation.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant::testing {
namespace {

class RewardsInGame : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
    }
    UndoHandler& undo() { return *gm().undoHandler; }
    bool undoUsable() { return gm().guiHandler->undoButton->interactable; }
    std::string toast() {
        NotificationHandler* n = NotificationHandler::Instance.get();
        return n && n->showing() ? n->text->text : "";
    }
};

TEST_F(RewardsInGame, AnUndoTakesBackTheMoveWithItsCoins) {
    setBoard({{{0, 0}, 8}, {{1, 0}, 8}, {{2, 0}, 16}});
    at({0, 0}).showCoin(true);
    at({1, 0}).showCoin(true);
    const std::vector<int64_t> before = gm().numbers();
    const int64_t scoreBefore = gm().score();
    EXPECT_FALSE(undoUsable());

    swipe({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(GlobalScript::totalCoins, 2);
    EXPECT_EQ(undo().undoBlock.size(), 1u);
    EXPECT_EQ(undo().undoBlock.back().coin, 2);
    EXPECT_TRUE(undoUsable());
    settle();
    qb::Json s = automation::snapshot();
    EXPECT_EQ(s["wallet"], 2);
    EXPECT_EQ(s["encouragement"], "Good!") << "a chain of three";

    act("GameMaster", "ClickToUndo");
    EXPECT_EQ(gm().numbers(), before);
    EXPECT_EQ(gm().score(), scoreBefore);
    EXPECT_TRUE(at({0, 0}).coinShown());
    EXPECT_TRUE(at({1, 0}).coinShown());
    EXPECT_EQ(GlobalScript::totalCoins, 0);
    EXPECT_FALSE(undoUsable());
    tick();
    s = automation::snapshot();
    EXPECT_EQ(s["wallet"], 0);
    EXPECT_EQ(s["undoLeft"], 4);
    EXPECT_EQ(gm().coinsHandler->coinValueGame->text, "0") << "the labels follow the undo";

    act("GameMaster", "ClickToUndo");
    EXPECT_EQ(toast(), UndoHandler::kNoUndoMove);
    EXPECT_EQ(automation::snapshot()["toast"],
              (qb::Json{{"text", UndoHandler::kNoUndoMove}, {"phase", "showing"}}));
}

TEST_F(RewardsInGame, ARevivedBoardCannotBeUndoneIntoTheLostGame) {
    setBoard({{{0, 0}, 4}, {{1, 0}, 4}});
    swipe({{0, 0}, {1, 0}});
    settle();
    setBoard({{{0, 0}, 8}, {{1, 0}, 8}});
    swipe({{0, 0}, {1, 0}});
    settle();
    ASSERT_EQ(undo().undoBlock.size(), 2u);

    setBoard({}, false);
    swipe({{0, 0}});  // a lone block on a board without a move ends the game
    ASSERT_EQ(gm().gameState, GameState::GameOver);
    wait(3);
    act("GameMaster", "ClickToRevive");
    settle();
    EXPECT_TRUE(undo().undoBlock.empty());
    EXPECT_FALSE(undoUsable());
    const std::vector<int64_t> revived = gm().numbers();

    act("GameMaster", "ClickToUndo");
    EXPECT_EQ(toast(), UndoHandler::kNoUndoMove);
    EXPECT_EQ(gm().numbers(), revived);

    // The next merge makes undo usable again, and it goes back no further than the board it began on.
    setBoard({{{0, 0}, 32}, {{1, 0}, 32}});
    const std::vector<int64_t> resumed = gm().numbers();
    swipe({{0, 0}, {1, 0}});
    settle();
    EXPECT_TRUE(undoUsable());
    act("GameMaster", "ClickToUndo");
    EXPECT_EQ(gm().numbers(), resumed);
    EXPECT_FALSE(undoUsable());
}

}  // namespace
}  // namespace quibrant::testing
