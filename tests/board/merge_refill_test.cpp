// Releasing a chain: the merged value, the score, the flights onto the merge target, the collapse of
// the columns and the refill draw.
#include <algorithm>
#include <cmath>

#include "board/BoardFixture.hpp"
#include "board/GameData.hpp"
#include "platform/DrawList.hpp"
#include "platform/Screen.hpp"

namespace quibrant::testing {
namespace {

constexpr int64_t kTop = int64_t(1) << 50;

class MergeRefill : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
    }
    float cellY(int k) const {
        const GameMaster& g = *GameMaster::gameMaster;
        return g.startBlockY + (g.blockSize + g.blockSpaceY) * static_cast<float>(k);
    }
    static int copiesOn(const blockcontroler& b) {
        int n = 0;
        for (auto& ch : b.gameObject().children()) n += ch->alive() && ch->tag == "DuplicateBlock";
        return n;
    }
};

TEST_F(MergeRefill, MergedValueIsTheLargestPowerOfTwoNotAboveTheSum) {
    struct Case {
        const char* name;
        std::vector<int64_t> numbers;  // along the bottom row, left to right: the target never falls
        int64_t merged;
    };
    const Case cases[] = {
            {"2 2", {2, 2}, 4},
            {"2 2 2: 6 gives 4", {2, 2, 2}, 4},
            {"4 4 8", {4, 4, 8}, 16},
            {"8 8 16 16 32: 80 gives 64", {8, 8, 16, 16, 32}, 64},
            {"two of 2^50 stay 2^50", {kTop, kTop}, kTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<Cell, int64_t>> cells;
        std::vector<Cell> path;
        for (int j = 0; j < static_cast<int>(c.numbers.size()); ++j) {
            cells.push_back({{j, 0}, c.numbers[j]});
            path.push_back({j, 0});
        }
        setBoard(cells);
        const int64_t before = gm().score();
        blockcontroler* target = &at(path.back());
        clipsPlayed();
        swipe(path);
        EXPECT_EQ(target->getNum(), c.merged);
        EXPECT_EQ(gm().score() - before, c.merged);
        const std::vector<std::string> clips = clipsPlayed();
        EXPECT_NE(std::find(clips.begin(), clips.end(), "mergeClip"), clips.end());
        settle();
        EXPECT_EQ(gm().block[index(path.back())].get(), target) << "the target stays in its cell";
    }
}

TEST_F(MergeRefill, MergedValueCapsAtTwoToTheFifty) {
    EXPECT_EQ(GameMaster::mergedValue(2), 2);
    EXPECT_EQ(GameMaster::mergedValue(kTop * 2 - 1), kTop);
    EXPECT_EQ(GameMaster::mergedValue(kTop * 40), kTop);
}

TEST_F(MergeRefill, ASingleBlockReleaseMergesNothingAndStillSaves) {
    setBoard({{{2, 2}, 8}});
    const std::vector<int64_t> before = gm().numbers();
    clipsPlayed();
    swipe({{2, 2}});
    EXPECT_EQ(gm().numbers(), before);
    EXPECT_EQ(gm().score(), 0);
    EXPECT_EQ(gm().selectedBlock, 0);
    for (int s : gm().st) EXPECT_EQ(s, -1);
    EXPECT_TRUE(gm().shouldMove);
    for (const std::string& clip : clipsPlayed()) EXPECT_NE(clip, "mergeClip");
    EXPECT_EQ(GameData::Instance().blockValue.size(), before.size()) << "a move is left: saved";
}

TEST_F(MergeRefill, SurvivorsFallByTheBlocksRemovedBelowAndTheColumnRefillsFromAbove) {
    // Column 1 loses rows 0 and 1; the target sits in column 2 and does not fall.
    setBoard({{{1, 0}, 2}, {{1, 1}, 2}, {{2, 1}, 4}});
    blockcontroler* survivor = &at({1, 2});
    const int64_t survivorNumber = survivor->getNum();
    blockcontroler* removed[] = {&at({1, 0}), &at({1, 1})};
    swipe({{1, 0}, {1, 1}, {2, 1}});

    // The two removed blocks are reused at the top of the column, starting above the board.
    EXPECT_EQ(gm().block[index({1, 6})].get(), removed[0]);
    EXPECT_EQ(gm().block[index({1, 7})].get(), removed[1]);
    for (blockcontroler* r : removed) {
        EXPECT_GT(r->gameObject().localPosition.y, cellY(7));
        EXPECT_FALSE(r->getClicked());
    }
    settle();
    EXPECT_EQ(gm().block[index({1, 0})].get(), survivor);
    EXPECT_EQ(survivor->getNum(), survivorNumber);
    EXPECT_NEAR(survivor->gameObject().localPosition.y, cellY(0), 1e-4);
    EXPECT_NEAR(removed[0]->gameObject().localPosition.y, cellY(6), 1e-4);
    EXPECT_NEAR(removed[1]->gameObject().localPosition.y, cellY(7), 1e-4);
    for (int k = 0; k < scene_rows(); ++k)
        EXPECT_NEAR(at({1, k}).gameObject().localPosition.y, cellY(k), 1e-4) << "row " << k;
    EXPECT_EQ(at({2, 1}).getNum(), 8);
}

TEST_F(MergeRefill, AFallingTargetStillReceivesItsFlightCopiesAndInputReopensWhenTheLastLands) {
    // A vertical chain with the target on top: the target falls two rows while the copies fly.
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}});
    blockcontroler* target = &at({0, 2});
    swipe({{0, 0}, {0, 1}, {0, 2}});
    ASSERT_EQ(copiesOn(*target), 2);
    EXPECT_FALSE(gm().shouldMove);

    qb::Vec3 lastSeen{9, 9, 0};
    int frames = 0;
    while (copiesOn(*target) > 0 && frames < 60) {
        for (auto& ch : target->gameObject().children())
            if (ch->alive() && ch->tag == "DuplicateBlock") lastSeen = ch->localPosition;
        EXPECT_FALSE(gm().shouldMove) << "frame " << frames;
        tick();
        ++frames;
    }
    EXPECT_EQ(copiesOn(*target), 0);
    EXPECT_TRUE(gm().shouldMove);
    // Landed on the falling target, not where it stood at the release.
    EXPECT_LT(std::hypot(lastSeen.x, lastSeen.y), 0.05f);
    // 0.1 s before the pull, 0.15 s of pull, counting the release frame: not the 0.15 s of a flight
    // that lands where the target stood.
    EXPECT_GE((frames + 1) * kFrame, 0.25 - 1e-6);
    settle();
    EXPECT_EQ(gm().block[index({0, 0})].get(), target);
    EXPECT_EQ(target->getNum(), 8);
    EXPECT_NEAR(target->gameObject().localPosition.y, cellY(0), 1e-4);
}

TEST_F(MergeRefill, NothingOfTheBoardIsDrawnOutsideItsAreaAndFlightsStayBehindTheBlocks) {
    setBoard({{{2, 5}, 8}, {{2, 6}, 8}, {{2, 7}, 8}});
    swipe({{2, 7}, {2, 6}, {2, 5}});  // the top of a column: its refill starts high above the board
    qb::DrawList list;
    qb::buildDrawList(list);
    auto under = [](const qb::GameObject* o, const char* name) {
        for (; o; o = o->parent())
            if (o->name == name) return true;
        return false;
    };
    float hudBottom = 1e9f;
    for (const qb::DrawItem& d : list.items)
        if (under(d.object, "Score") || under(d.object, "PauseButton"))
            hudBottom = std::min(hudBottom, d.transform.ty - std::fabs(d.transform.d) * d.size.y / 2);
    ASSERT_LT(hudBottom, 1e9f);

    int flights = 0, lastFlight = -1, firstBlock = -1;
    for (int i = 0; i < static_cast<int>(list.items.size()); ++i) {
        const qb::DrawItem& d = list.items[i];
        if (!under(d.object, "GameGround")) continue;
        EXPECT_TRUE(d.clipped) << d.object->name;
        EXPECT_LE(d.clipMax.y, hudBottom) << d.object->name << ": the clip reaches the score bar";
        const bool flight = under(d.object, "1") || under(d.object, "2");
        if (flight)
            ++flights, lastFlight = i;
        else if (firstBlock < 0)
            firstBlock = i;
    }
    EXPECT_GT(flights, 0);
    EXPECT_LT(lastFlight, firstBlock) << "flight copies are drawn behind the blocks";
}

// The frames from a release until input reopens, for a chain whose target does not fall.
TEST_F(MergeRefill, ReducedMotionShortensTheFlightsButNotTheMerge) {
    auto framesUntilInput = [this](bool reduced) {
        qb::screen::setReducedMotion(reduced);
        setBoard({{{0, 0}, 2}, {{1, 0}, 2}, {{2, 0}, 4}});
        swipe({{0, 0}, {1, 0}, {2, 0}});
        int frames = 0;
        while (!gm().shouldMove && frames < 60) {
            tick();
            ++frames;
        }
        settle();
        qb::screen::setReducedMotion(false);
        EXPECT_EQ(at({2, 0}).getNum(), 8);
        return frames;
    };
    const int normal = framesUntilInput(false);
    const int reduced = framesUntilInput(true);
    EXPECT_NEAR(normal * kFrame, 0.15, 2 * kFrame);
    EXPECT_NEAR(reduced * kFrame, 0.05, 2 * kFrame);
}

TEST_F(MergeRefill, RefillDrawsGrowWithTheHighestNumber) {
    auto isPowerOfTwo = [](int64_t v) { return v >= 2 && (v & (v - 1)) == 0; };
    struct Case {
        const char* name;
        int64_t highest;
        float chance;  // medium and big cut at once: 1 forces the draw, 0 keeps it small
        int64_t lo, hi;
    };
    const Case cases[] = {
            {"small only", 1 << 20, 0, 2, 16},
            {"below 512 never big", 256, 1, 32, 256},
            {"512 draws exactly 512", 512, 1, 512, 512},
            {"2^40 draws 2^9 to 2^40", int64_t(1) << 40, 1, 512, int64_t(1) << 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int x = 0; x < static_cast<int>(gm().block.size()); ++x) gm().setNum(x, 2);
        gm().setNum(index({3, 3}), c.highest);
        gm().probability_weak_factor_1 = gm().probability_weak_factor_2 = 1;
        gm().probability_medium_cut = gm().probability_big_cut = c.chance;
        int64_t seenMax = 0;
        for (int i = 0; i < 300; ++i) {
            const int64_t v = gm().Rand(1);
            EXPECT_TRUE(isPowerOfTwo(v)) << v;
            EXPECT_GE(v, c.lo);
            EXPECT_LE(v, c.hi);
            seenMax = std::max(seenMax, v);
            const int64_t first = gm().Rand(0);  // the first fill ignores the board and the chances
            EXPECT_TRUE(first >= 2 && first <= 16 && isPowerOfTwo(first)) << first;
        }
        EXPECT_EQ(seenMax, c.hi) << "the whole range is drawn";
    }
}

}  // namespace
}  // namespace quibrant::testing
