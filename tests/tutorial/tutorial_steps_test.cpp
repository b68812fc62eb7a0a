// The tutorial's steps: a merge ends a step and the next follows a second later, the last one marks the
// tutorial as finished and opens the game, NEXT moves on at once, and the real lesson can be played
// through by following its hand.
#include "platform/Ui.hpp"
#include "tutorial/TutorialFixture.hpp"

namespace quibrant::testing {
namespace {

class TutorialSteps : public TutorialFixture {};

TEST_F(TutorialSteps, AMergeEndsTheStepAndTheNextFollowsOneSecondLater) {
    open({step("first", {2, 2}), step("second", {4, 8, 16, 4})});
    EXPECT_EQ(text(), "first");
    drag({0, 1});
    clipsPlayed();
    lift();
    EXPECT_EQ(tm().getNum(1), 4);
    EXPECT_EQ(tm().block[0], nullptr);  // merged away; its copy flies onto the last block
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"mergeClip"});
    EXPECT_FALSE(tm().checkPlay);
    qb::GameObject* last = tm().block[1].get();
    auto copies = [last] {
        int c = 0;
        for (auto& child : last->children()) c += child->alive() && child->tag == "DuplicateBlock" ? 1 : 0;
        return c;
    };
    EXPECT_EQ(copies(), 1);

    // Input is ignored during the pause.
    touch(1);
    EXPECT_EQ(tm().n, 0);
    lift();
    wait(0.6);
    EXPECT_EQ(copies(), 0);  // the copy has landed and gone
    EXPECT_EQ(text(), "first");
    EXPECT_TRUE(clipsPlayed().empty());

    wait(0.45);
    EXPECT_EQ(text(), "second");
    EXPECT_TRUE(tm().checkPlay);
    EXPECT_TRUE(handShown());
    EXPECT_EQ(tm().block.size(), 4u);
    EXPECT_EQ(tm().getNum(3), 4);
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"mergeClip"});  // the new board appears
    EXPECT_TRUE(tm().tutorialDatas.empty());
    swipe({0, 3});  // straight down: 4, 4
    EXPECT_EQ(tm().getNum(3), 8);
}

TEST_F(TutorialSteps, TheLastMergeMarksTheTutorialDoneAndOpensTheGame) {
    open({step("only", {2, 2})});
    swipe({0, 1});
    wait(0.9);
    EXPECT_FALSE(GlobalScript::getTutorial);
    EXPECT_EQ(qb::Engine::get().activeSceneName(), "TestTutorial");
    wait(0.2);
    EXPECT_TRUE(GlobalScript::getTutorial);
    EXPECT_EQ(store.getInt("Tutorial", 0), 1);  // the mark the next launch reads
    tick(2);
    EXPECT_EQ(qb::Engine::get().activeSceneName(), "NewGame");
}

TEST_F(TutorialSteps, NextMovesOnAtOnceAndEndsAfterTheLastStep) {
    open({step("first", {2, 2}), step("second", {4, 4})});
    drag({0});  // a chain in progress is dropped, not merged
    qb::control_actions::call("TutorialGameMaster", "ClickToStart");
    tick();
    EXPECT_EQ(text(), "second");
    EXPECT_EQ(tm().n, 0);
    EXPECT_TRUE(tm().lineScript->lines.empty());
    lift();
    EXPECT_EQ(tm().getNum(0), 4);

    qb::control_actions::call("TutorialGameMaster", "ClickToStart");
    EXPECT_TRUE(GlobalScript::getTutorial);
    tick(2);
    EXPECT_EQ(qb::Engine::get().activeSceneName(), "NewGame");
}

// The button says what it does: one step on per tap, not a way out of the whole tutorial.
TEST_F(TutorialSteps, TheButtonThatMovesOnIsLabelledNext) {
    open({step("first", {2, 2}), step("second", {4, 4})});
    qb::GameObject* button = qb::Engine::get().findObject("NextButton");
    ASSERT_NE(button, nullptr);
    qb::GameObject* caption = button->findDeep("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getComponent<qb::Text>()->text, "NEXT");
    button->getComponent<qb::Button>()->click();
    tick();
    EXPECT_EQ(text(), "second");
    EXPECT_FALSE(GlobalScript::getTutorial) << "one step on, not the end";
}

TEST_F(TutorialSteps, NextDuringThePauseAfterAMergeShowsTheNextStepOnlyOnce) {
    open({step("first", {2, 2}), step("second", {4, 4}), step("third", {8, 8})});
    swipe({0, 1});
    wait(0.5);
    qb::control_actions::call("TutorialGameMaster", "ClickToStart");
    tick();
    EXPECT_EQ(text(), "second");
    wait(1.5);  // the merge's own next step must not follow as well
    EXPECT_EQ(text(), "second");
    EXPECT_EQ(tm().tutorialDatas.size(), 1u);
}

TEST_F(TutorialSteps, TheLessonCanBePlayedByFollowingTheHand) {
    open();
    const std::vector<Step> lesson = tutorial_values::steps();
    ASSERT_GE(lesson.size(), 4u);
    for (size_t s = 0; s < lesson.size(); ++s) {
        SCOPED_TRACE(lesson[s].aboveText);
        EXPECT_EQ(text(), lesson[s].aboveText);
        EXPECT_TRUE(handShown());
        wait(0.7);  // the blocks have popped in
        drag(lesson[s].handPath);
        EXPECT_EQ(tm().n, static_cast<int>(lesson[s].handPath.size()))
                << "the hand shows a chain the rules refuse";
        lift();
        EXPECT_FALSE(tm().checkPlay);
        wait(1.05);
    }
    EXPECT_TRUE(GlobalScript::getTutorial);
    tick(2);
    EXPECT_EQ(qb::Engine::get().activeSceneName(), "NewGame");
}

}  // namespace
}  // namespace quibrant::testing
