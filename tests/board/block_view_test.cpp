// A block on its own: number abbreviation, colour level and cycle, falls that compose, the selection
// flash; and the new board's build-up.
#include "board/AbbrevationUtility.hpp"
#include "board/BoardFixture.hpp"
#include "board/ColorHandler.hpp"

namespace quibrant::testing {
namespace {

// The remainder is dropped, never rounded, so 1'999 still reads 1K and 999'999'990 reads 999M. T
// is the largest unit reached here: 2^50 is 1'125'899'906'842'624 and shows as 1125T.
TEST(AbbreviateNumber, TruncatesByThousands) {
    const std::pair<int64_t, const char*> cases[] = {
            {0, "0"},
            {999, "999"},
            {1'000, "1K"},
            {1'023, "1K"},
            {1'999, "1K"},
            {65'536, "65K"},
            {1'048'576, "1M"},
            {999'999'990, "999M"},
            {1'073'741'824, "1B"},
            {999'999'999'990, "999B"},
            {1'099'511'627'776, "1T"},
            {int64_t(1) << 50, "1125T"},
    };
    for (auto [n, text] : cases) EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(n), text) << n;
}

// 2 is 2^1 and sits on level 0, 1024 is 2^10 and sits on level 9. Both 1 and 0 give -1, which is
// no valid index into the colour table.
TEST(ColourLevel, IsTheExponentMinusOne) {
    const std::pair<int64_t, int> cases[] = {{2, 0},  {4, 1}, {1024, 9}, {int64_t(1) << 50, 49},
                                             {1, -1}, {0, -1}};
    for (auto [n, level] : cases) EXPECT_EQ(blockcontroler::levelOf(n), level) << n;
}

class BlockView : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
    }
    // Distance between the centres of two neighbouring rows; a fall of n rows ends n times this
    // lower.
    float pitchY() { return gm().blockSize + gm().blockSpaceY; }
};

TEST_F(BlockView, ColoursCycleThroughTheTableAndNumbersBelowTwoGetARandomOne) {
    const std::vector<qb::Color>& table = ColorHandler::Instance->numColors[0].colors;
    ASSERT_GE(table.size(), 12u);
    blockcontroler& b = at({0, 0});
    b.setText(2);
    EXPECT_EQ(b.mainImage->color, table[0]);
    // Shifting 2 by the table's size raises the level by exactly that size: with 12 colours 2 <<
    // 12 is 2^13, level 12, and 12 mod 12 is colour 0 again.
    b.setText(int64_t(2) << table.size());  // one full cycle later
    EXPECT_EQ(b.mainImage->color, table[0]);
    EXPECT_EQ(b.numberText->text, AbbrevationUtility::AbbreviateNumber(int64_t(2) << table.size()));
    b.setText(8);
    EXPECT_EQ(b.mainImage->color, table[2]);
    EXPECT_EQ(b.animImage->color, b.mainImage->color) << "the flash has the face's colour";
    // Distinct colours for neighbouring levels, and every level of a cycle its own colour.
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j) EXPECT_NE(table[i], table[j]) << i << " " << j;

    // Level -1 has no table entry and its colour is random, so only the opacity can be checked.
    b.setText(1);
    EXPECT_EQ(b.lvl, -1);
    EXPECT_EQ(b.mainImage->color.a, 1.0f);
    EXPECT_EQ(b.numberText->text, "1");
}

TEST_F(BlockView, FallsAddUpAndAPlacementStopsARunningFall) {
    blockcontroler& b = at({2, 5});
    const float start = b.gameObject().localPosition.y;
    b.movetoPosition(1, gm().blockSize, gm().blockSpaceY);
    wait(0.25);
    // The second fall must add to the first one's target, not start from the height reached after
    // 0.25 s: 1 + 2 rows end 3 pitches below the start.
    b.movetoPosition(2, gm().blockSize, gm().blockSpaceY);  // while the first is still running
    settle();
    EXPECT_NEAR(b.gameObject().localPosition.y, start - 3 * pitchY(), 1e-4);

    b.movetoPosition(2, gm().blockSize, gm().blockSpaceY);
    wait(0.2);
    gm().setPosition(index({2, 5}), 2, 6);  // placed mid-fall: rests where placed
    const float placed = b.gameObject().localPosition.y;
    wait(0.5);
    // Compared exactly: half a second later a leftover of the stopped fall would have shifted the
    // block. The next fall then counts from the placed height, not from the old target.
    EXPECT_EQ(b.gameObject().localPosition.y, placed);
    b.movetoPosition(1, gm().blockSize, gm().blockSpaceY);
    settle();
    EXPECT_NEAR(b.gameObject().localPosition.y, placed - pitchY(), 1e-4);

    b.isLast = true;
    b.movetoPosition(0, gm().blockSize, gm().blockSpaceY);
    EXPECT_TRUE(b.isLast) << "no fall, no hand-over";
}

TEST_F(BlockView, SelectionFlashSwellsFadesAndRestarts) {
    blockcontroler& b = at({1, 1});
    qb::GameObject& overlay = b.cgAnim->gameObject();
    b.PlaySelectAnim();
    wait(0.1);
    const float midScale = overlay.localScale.x;
    EXPECT_GT(midScale, 1.0f);
    b.PlaySelectAnim();
    // Read before another frame runs: the restart itself puts scale and alpha back to 1 while the
    // first flash is unfinished. After 0.2 s more the flash has ended at scale 2 and alpha 0.
    EXPECT_EQ(overlay.localScale.x, 1.0f);
    EXPECT_EQ(b.cgAnim->alpha, 1.0f);
    wait(0.2);
    EXPECT_FLOAT_EQ(overlay.localScale.x, 2.0f);
    EXPECT_FLOAT_EQ(b.cgAnim->alpha, 0.0f);
}

using NewBoard = BoardFixture;  // the board as it grows in, before it settles

TEST_F(NewBoard, GrowsInRowByRowFromTwoToSixteen) {
    // Not play(), which would wait a full second and miss the growth.
    act("HomeHandler", "ClickToPlay");
    GameMaster& g = gm();
    ASSERT_EQ(g.block.size(), 40u);
    for (int j = 0; j < g.column; ++j)
        for (int k = 0; k < g.row; ++k) {
            const blockcontroler& b = *g.block[k + j * g.row];
            EXPECT_EQ(b.gameObject().name, "Block_" + std::to_string(j) + "_" + std::to_string(k) + "_" +
                                                   std::to_string(b.getNum()));
            EXPECT_TRUE(b.getNum() == 2 || b.getNum() == 4 || b.getNum() == 8 || b.getNum() == 16);
        }
    auto scaleOfRow = [&](int k) { return g.block[k]->gameObject().localScale.x; };
    // 0.2 s lies before the top row's start at 7/30, about 0.233 s; at 0.8 s in all, that row has
    // been growing for some 0.57 s.
    wait(0.2);
    EXPECT_GT(scaleOfRow(0), 0.0f);
    EXPECT_EQ(scaleOfRow(7), 0.0f) << "the top row starts 7/30 s after the bottom one";
    wait(0.6);
    EXPECT_GT(scaleOfRow(7), 0.0f);
    EXPECT_FLOAT_EQ(scaleOfRow(0), 1.0f);
}

}  // namespace
}  // namespace quibrant::testing
