// The tutorial board's chain: the same number rule as the game board, neighbours by grid index (three
// blocks to a line), stepping back, a single block, and what a cancelled or second touch does.
#include "board/LineScript.hpp"
#include "tutorial/TutorialFixture.hpp"

namespace quibrant::testing {
namespace {

// Adds only a suite name. Each open() resets the engine and the process state, but the haptics
// counter belongs to the fixture and keeps running, so tests that open several boards or count
// pulses compare against a baseline.
class TutorialChain : public TutorialFixture {};

TEST_F(TutorialChain, FollowsTheNumberRuleAndTheGridNeighbours) {
    struct Case {
        const char* name;
        std::vector<int64_t> numbers;  // three to a line
        std::vector<int> path;
        std::vector<int> lengths;  // chain length after each step
    };
    // Index i lies in line i / 3, column i % 3, so 0 and 4 are diagonal while 2 and 3 sit at
    // opposite ends of two lines. In the cases about position the two blocks hold equal numbers,
    // so only their places can cause a refusal.
    const Case cases[] = {
            {"2 2 4: doubling after a pair", {2, 2, 4}, {0, 1, 2}, {1, 2, 3}},
            {"2 4: the second equals the first", {2, 4}, {0, 1}, {1, 1}},
            {"4 2: never smaller", {4, 2}, {0, 1}, {1, 1}},
            {"4 4 2: never smaller, later either", {4, 4, 2}, {0, 1, 2}, {1, 2, 2}},
            {"4 4 16: at most double", {4, 4, 16}, {0, 1, 2}, {1, 2, 2}},
            {"two places away in a line", {2, 8, 2}, {0, 2}, {1, 1}},
            {"diagonal, down and right", {2, 8, 16, 32, 2}, {0, 4}, {1, 2}},
            {"diagonal, down and left", {16, 2, 8, 2}, {1, 3}, {1, 2}},
            {"the next index, but the next line's far end", {16, 8, 2, 2}, {2, 3}, {1, 1}},
            {"diagonal, up and left", {2, 8, 16, 32, 2}, {4, 0}, {1, 2}},
            {"straight down", {2, 8, 16, 2}, {0, 3}, {1, 2}},
            {"two lines down", {2, 8, 16, 32, 64, 128, 2}, {0, 6}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({step("only", c.numbers)});
        const int pulses = haptics.lightPulses;
        // The finger goes down on the first block and moves over the rest without lifting, so the
        // checks below still see the chain.
        for (size_t i = 0; i < c.path.size(); ++i) {
            i == 0 ? touch(c.path[i]) : moveTo(c.path[i]);
            EXPECT_EQ(tm().n, c.lengths[i]) << "after step " << i;
        }
        // In each case the refused blocks come last in the path, so the final length is also the
        // number of accepted steps. For 4 4 2 it is 2: two pulses, two lines, and marks on the
        // first two blocks only.
        const int accepted = c.lengths.back();
        EXPECT_EQ(haptics.lightPulses - pulses, accepted);
        EXPECT_EQ(tm().lineScript->lines.size(), static_cast<size_t>(accepted));
        for (size_t i = 0; i < c.path.size(); ++i)
            EXPECT_EQ(tm().getclicked(c.path[i]), static_cast<int>(i) < accepted) << "mark of step " << i;
    }
}

TEST_F(TutorialChain, HitBoxReachesFourTenthsOfAUnitFromTheCentre) {
    struct Case {
        qb::Vec3 offset;
        bool hit;
    };
    // The values straddle 0.4 on each axis. The first two points lie about 0.55 from the centre,
    // so they hit only if the area is a square and not a circle of radius 0.4.
    const Case cases[] = {{{0.39f, -0.39f, 0}, true},
                          {{-0.39f, 0.39f, 0}, true},
                          {{0.45f, 0, 0}, false},
                          {{0, -0.45f, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
        open({step("only", {2, 2})});
        const qb::Vec3 centre = tm().block[0]->worldPosition();
        qb::input_feed::touchDown(0, qb::camera::worldToScreen(centre + c.offset));
        tick();
        EXPECT_EQ(tm().n, c.hit ? 1 : 0);
    }
}

TEST_F(TutorialChain, MovingBackOntoThePreviousBlockRemovesTheLast) {
    open({step("only", {2, 2, 4})});
    drag({0, 1, 2});
    ASSERT_EQ(tm().n, 3);
    // Reading the clips also drains them, so the three select sounds do not show up in the later
    // checks.
    clipsPlayed();
    const int pulses = haptics.lightPulses;

    moveTo(0);  // the first block is not the previous one: nothing happens
    EXPECT_EQ(chain(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(clipsPlayed().empty());
    EXPECT_EQ(haptics.lightPulses, pulses);

    moveTo(1);
    EXPECT_EQ(chain(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(tm().getclicked(2));
    EXPECT_EQ(tm().lineScript->lines.size(), 2u);
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"unSelectClip"});
    EXPECT_EQ(haptics.lightPulses, pulses + 1);

    lift();  // what is left still merges: 2 + 2
    EXPECT_EQ(tm().getNum(1), 4);
    // Block 2 left the chain before the release, so this is its own 4, untouched by the merge.
    EXPECT_EQ(tm().getNum(2), 4);
}

TEST_F(TutorialChain, ASingleBlockReleasedEndsNothing) {
    open({step("first", {2, 2}), step("second", {4, 4})});
    ASSERT_TRUE(handShown());
    touch(0);
    EXPECT_FALSE(handShown());  // the hand steps aside as soon as a block joins
    lift();
    EXPECT_EQ(tm().n, 0);
    EXPECT_FALSE(tm().getclicked(0));
    EXPECT_EQ(tm().getNum(0), 2);
    EXPECT_TRUE(tm().checkPlay);
    EXPECT_TRUE(tm().lineScript->lines.empty());
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"selectClip"});

    // Longer than the one-second pause that follows a merge, so a next step started by mistake
    // would have appeared by now.
    wait(2);
    EXPECT_EQ(text(), "first");
    // Holds the steps still to come; the one on screen has already been taken out, which leaves
    // one of two.
    EXPECT_EQ(tm().tutorialDatas.size(), 1u);
    EXPECT_FALSE(handShown());  // hidden until the next step
}

TEST_F(TutorialChain, PitchRisesPerBlockAndIsResetOnReleaseEvenWithSoundOff) {
    open({step("only", {2, 2, 4}), step("next", {2, 2})});
    drag({0, 1, 2});
    EXPECT_FLOAT_EQ(tm().audioSource->pitch, 1.15f);
    // Switched off only after the drag, so the three selects have already played and just the
    // release runs without sound.
    GlobalScript::getSound = false;
    lift();
    EXPECT_FLOAT_EQ(tm().audioSource->pitch, 1.0f);
    // The three selects; no merge sound with sound off.
    EXPECT_EQ(clipsPlayed(), (std::vector<std::string>{"selectClip", "selectClip", "selectClip"}));
}

TEST_F(TutorialChain, ACancelledTouchAbandonsTheChain) {
    open({step("first", {2, 2}), step("second", {4, 4})});
    drag({0, 1});
    ASSERT_EQ(tm().n, 2);
    clipsPlayed();

    // Two equal blocks would merge on a normal release, so the unchanged 2s below show that a
    // cancel drops the chain instead.
    qb::input_feed::touchCancel(0);
    tick();
    EXPECT_EQ(tm().n, 0);
    EXPECT_FALSE(tm().getclicked(0));
    EXPECT_FALSE(tm().getclicked(1));
    EXPECT_TRUE(tm().lineScript->lines.empty());
    EXPECT_FLOAT_EQ(tm().audioSource->pitch, 1.0f);
    wait(1.5);
    EXPECT_TRUE(clipsPlayed().empty());
    EXPECT_EQ(tm().getNum(0), 2);
    EXPECT_EQ(tm().getNum(1), 2);
    EXPECT_TRUE(tm().checkPlay);
    EXPECT_EQ(text(), "first");

    swipe({0, 1});  // the board still plays
    EXPECT_EQ(tm().getNum(1), 4);
}

TEST_F(TutorialChain, ASecondFingerChangesNothing) {
    // All three blocks hold 2, so the number rule would accept whatever the second finger touches;
    // only the finger itself can be the reason for ignoring it.
    open({step("first", {2, 2, 2}), step("second", {4, 4})});
    touch(0, 0);
    touch(1, 1);  // a second finger lands on the neighbour
    EXPECT_EQ(chain(), std::vector<int>{0});
    qb::input_feed::touchMove(1, pixelOf(2));
    tick();
    // Lifting the second finger must not end the first one's chain: checkPlay stays true until
    // finger 0 lifts and the pair merges.
    lift(1);
    EXPECT_EQ(chain(), std::vector<int>{0});
    EXPECT_TRUE(tm().checkPlay);

    moveTo(1, 0);  // the first finger goes on as if alone
    EXPECT_EQ(chain(), (std::vector<int>{0, 1}));
    lift(0);
    EXPECT_EQ(tm().getNum(1), 4);
    EXPECT_FALSE(tm().checkPlay);
}

}  // namespace
}  // namespace quibrant::testing
