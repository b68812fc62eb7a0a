// Drawing a chain with one finger: the chain rule, adjacency, stepping back and the feedback of each
// step.
#include "board/BoardFixture.hpp"
#include "board/ChainRule.hpp"
#include "board/LineScript.hpp"

namespace quibrant::testing {
namespace {

class ChainSelection : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
        // Empties the audio event queue, so that sounds from starting the game are not counted by
        // a test.
        clipsPlayed();
    }
};

// The board and the tutorial both merge through this one rule; the cap is where a copy once differed.
TEST(ChainRule, AChainMergesIntoTheLargestPowerOfTwoNotAboveItsSumCappedAtTwoToTheFifty) {
    // 2^50 is the cap: two capped blocks sum to 2^51 and still make 2^50. Sums of 0 and 1 both
    // give 1, the smallest result, and 3 falls back to 2.
    constexpr int64_t kCap = int64_t(1) << 50;
    const std::pair<int64_t, int64_t> cases[] = {
            {0, 1},
            {1, 1},
            {2, 2},
            {3, 2},
            {4 + 4 + 8, 16},
            {2 + 2 + 4 + 8 + 16, 32},
            {kCap + kCap, kCap},
            {kCap * 8 + 5, kCap},
    };
    for (auto [sum, merged] : cases) EXPECT_EQ(chain_rule::mergedValue(sum), merged) << "sum " << sum;
}

TEST_F(ChainSelection, FollowsTheChainRuleBlockByBlock) {
    struct Case {
        const char* name;
        std::vector<int64_t> numbers;  // along column 0, bottom up
        std::vector<int> lengths;      // chain length after each step
    };
    // The second block must equal the first; from the third on, a block may equal the last one or
    // be its double. So 2 2 4 4 8 is taken whole, while in 4 4 16 the 16 is more than twice 4 and
    // the length stays 2.
    const Case cases[] = {
            {"2 2 4 4 8", {2, 2, 4, 4, 8}, {1, 2, 3, 4, 5}},
            {"2 4: the second must equal the first", {2, 4}, {1, 1}},
            {"4 4 2: never smaller", {4, 4, 2}, {1, 2, 2}},
            {"8 8 8 16", {8, 8, 8, 16}, {1, 2, 3, 4}},
            {"4 4 16: at most double", {4, 4, 16}, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<Cell, int64_t>> cells;
        std::vector<Cell> path;
        for (int k = 0; k < static_cast<int>(c.numbers.size()); ++k) {
            cells.push_back({{0, k}, c.numbers[k]});
            path.push_back({0, k});
        }
        setBoard(cells);
        const int pulsesBefore = haptics.lightPulses;
        for (size_t i = 0; i < path.size(); ++i) {
            i == 0 ? touch(path[i]) : moveTo(path[i]);
            EXPECT_EQ(gm().selectedBlock, c.lengths[i]) << "after step " << i;
        }
        // No case steps back, so the final length is also the number of joins: one light pulse and
        // one line for each. The pulses are compared with an earlier reading because the counter
        // belongs to the fixture and survives boot().
        const int accepted = c.lengths.back();
        EXPECT_EQ(haptics.lightPulses - pulsesBefore, accepted);
        EXPECT_EQ(gm().lineScript->lines.size(), static_cast<size_t>(accepted));
        for (size_t i = 0; i < path.size(); ++i)
            EXPECT_EQ(at(path[i]).getClicked(), static_cast<int>(i) < accepted) << "mark of step " << i;
        lift();
        boot();  // the next case on a fresh board
        play();
    }
}

TEST_F(ChainSelection, StepsToAnyOfTheEightNeighboursAndNoFurther) {
    struct Case {
        Cell to;
        bool accepted;
    };
    const Cell from{2, 3};
    const Case cases[] = {
            {{3, 4}, true},  {{1, 4}, true},  {{3, 2}, true},  {{1, 2}, true},   // diagonals
            {{2, 4}, true},  {{3, 3}, true},                                     // straight
            {{2, 5}, false}, {{4, 3}, false}, {{0, 3}, false}, {{3, 5}, false},  // two cells away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "to " << c.to.first << "," << c.to.second);
        // Both cells hold 8, which the chain rule accepts, so distance alone decides. From (2, 3)
        // to (3, 5) is one column but two rows and is refused: neither difference may exceed 1.
        setBoard({{from, 8}, {c.to, 8}});
        drag({from, c.to});
        EXPECT_EQ(gm().selectedBlock, c.accepted ? 2 : 1);
        lift();
        // An accepted pair merges on lift; its flights and falls must end before the next case
        // writes the board again.
        settle();
    }
}

TEST_F(ChainSelection, MovingBackOntoThePreviousBlockRemovesTheLast) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}, {{0, 3}, 4}, {{0, 4}, 8}});
    drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    ASSERT_EQ(gm().selectedBlock, 5);
    clipsPlayed();

    // Moving onto the last block but one takes the last off: its mark, its line and its slot in
    // st, which goes back to -1, are all cleared, and one unselect sound plays.
    moveTo({0, 3});
    EXPECT_EQ(chain(), (std::vector<int>{index({0, 0}), index({0, 1}), index({0, 2}), index({0, 3})}));
    EXPECT_FALSE(at({0, 4}).getClicked());
    EXPECT_EQ(gm().st[4], -1);
    EXPECT_EQ(gm().lineScript->lines.size(), 4u);
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"unSelectClip"});

    moveTo({0, 2});
    EXPECT_EQ(gm().selectedBlock, 3);
    EXPECT_FALSE(at({0, 3}).getClicked());
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"unSelectClip"});

    // The first block of a three-block chain is not the previous one: nothing happens.
    const int pulses = haptics.lightPulses;
    // (0, 0) is already in the chain and two rows from its last block (0, 2), so it can neither
    // join nor count as a step back.
    moveTo({0, 0});
    EXPECT_EQ(gm().selectedBlock, 3);
    EXPECT_EQ(haptics.lightPulses, pulses);
    EXPECT_TRUE(clipsPlayed().empty());
}

TEST_F(ChainSelection, SelectPitchRisesPerBlockAndResetsOnLift) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}});
    drag({{0, 0}, {0, 1}, {0, 2}});
    std::vector<float> pitches;
    for (auto& e : qb::audio::drainEvents())
        if (e.clip == "selectClip") pitches.push_back(e.pitch);
    ASSERT_EQ(pitches.size(), 3u);
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    EXPECT_FLOAT_EQ(pitches[1], 1.05f);
    EXPECT_FLOAT_EQ(pitches[2], 1.10f);
    moveTo({0, 1});  // a step back does not lower it
    // The source is raised by 0.05 after each select sound, so after three blocks it already holds
    // the pitch for a fourth: 1 + 3 * 0.05.
    EXPECT_FLOAT_EQ(gm().audioSource->pitch, 1.15f);
    lift();
    EXPECT_FLOAT_EQ(gm().audioSource->pitch, 1.0f);
}

TEST_F(ChainSelection, LinesFollowTheFingerAndPinAtEachBlock) {
    setBoard({{{1, 1}, 4}, {{2, 2}, 4}});
    touch({1, 1});
    LineScript& lines = *gm().lineScript;
    ASSERT_EQ(lines.lines.size(), 1u);
    const qb::Vec3 first = at({1, 1}).gameObject().worldPosition();
    EXPECT_EQ(lines.line->positions[0].xy(), first.xy());

    moveTo({2, 2});
    const qb::Vec3 second = at({2, 2}).gameObject().worldPosition();
    ASSERT_EQ(lines.lines.size(), 2u);
    // Once the second block joins, the first line's free end is fixed to that block's centre, and
    // the current line is a new one in the second block's colour.
    auto* firstLine = lines.lines[0]->getComponent<qb::LineRenderer>();
    EXPECT_NEAR(firstLine->positions[1].x, second.x, 1e-4);
    EXPECT_NEAR(firstLine->positions[1].y, second.y, 1e-4);
    EXPECT_EQ(lines.line->material.color, at({2, 2}).mainImage->color);

    // Half a world unit aside in both directions, turned into pixels since the touch feed takes
    // screen positions; the current line and its child line must both follow.
    const qb::Vec2 aside = qb::camera::worldToScreen(second + qb::Vec3{0.5f, 0.5f, 0});
    qb::input_feed::touchMove(0, aside);
    tick();
    EXPECT_NEAR(lines.line->positions[1].x, second.x + 0.5f, 1e-3);
    EXPECT_NEAR(lines.childLine->positions[1].y, second.y + 0.5f, 1e-3);

    lift();
    tick();
    EXPECT_TRUE(lines.lines.empty());
    EXPECT_FALSE(lines.line);
}

TEST_F(ChainSelection, NoInputWhileNotRunning) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}});
    act("GameMaster", "ClickToPause");
    drag({{0, 0}, {0, 1}});
    EXPECT_EQ(gm().selectedBlock, 0);
    lift();
    // The E key ends the game in any state.
    qb::input_feed::keyDown(qb::Key::E);
    tick();
    EXPECT_EQ(gm().gameState, GameState::GameOver);
}

TEST_F(ChainSelection, ACancelledTouchAbandonsTheChain) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}});
    const std::vector<int64_t> before = gm().numbers();
    drag({{0, 0}, {0, 1}, {0, 2}});
    ASSERT_EQ(chain().size(), 3u);
    // Drops the select sounds of the drag, so that the empty list below speaks for the cancel
    // alone.
    clipsPlayed();

    qb::input_feed::touchCancel(0);
    // Three frames rather than one, so that a merge starting a little late would still be seen.
    tick(3);
    EXPECT_TRUE(chain().empty());
    EXPECT_EQ(gm().numbers(), before);
    EXPECT_EQ(gm().score(), 0);
    EXPECT_TRUE(gm().shouldMove);
    EXPECT_TRUE(gm().lineScript->lines.empty());
    for (Cell c : std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}}) EXPECT_FALSE(at(c).getClicked());
    EXPECT_TRUE(clipsPlayed().empty()) << "no merge sound";

    // The next touch draws a chain of its own from scratch.
    swipe({{0, 0}, {0, 1}});
    settle();
    // 2 + 2 merge into 4 and score 4; had (0, 2) stayed in the chain from the cancelled touch, the
    // sum would have been 8.
    EXPECT_EQ(gm().score(), 4);
}

TEST_F(ChainSelection, MovesQueuedWithinOneFrameFoldIntoTheLatest) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 2}});
    touch({0, 0});
    // The finger crosses (0, 1) and stops on (0, 2) between two frames: (0, 1) was never under it at
    // a frame, and (0, 2) is too far from the chain's last block.
    qb::input_feed::touchMove(0, pixelOf({0, 1}));
    qb::input_feed::touchMove(0, pixelOf({0, 2}));
    tick();
    EXPECT_EQ(chain(), std::vector<int>{index({0, 0})});
    tick(3);
    EXPECT_EQ(chain(), std::vector<int>{index({0, 0})}) << "no queued move is read later";

    // A lift queued behind moves is still seen, in the frame after them.
    qb::input_feed::touchMove(0, pixelOf({0, 2}));
    qb::input_feed::touchMove(0, pixelOf({0, 1}));
    qb::input_feed::touchUp(0, pixelOf({0, 1}));
    // This frame reads the latest move, (0, 1), and leaves the lift for the next one, so the chain
    // of two can still be checked before 2 + 2 merge into the 4 scored below.
    tick();
    EXPECT_EQ(chain(), (std::vector<int>{index({0, 0}), index({0, 1})}));
    tick();
    settle();
    EXPECT_EQ(gm().score(), 4);
}

}  // namespace
}  // namespace quibrant::testing
