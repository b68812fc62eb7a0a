// With reduced motion, the board's falls are short settles instead of sweeps down the column, the
// select flash fades without swelling, and the encouragement word and the congratulation band keep
// their size; the merge itself and its timing stay as they are.
#include <algorithm>

#include "board/BoardFixture.hpp"
#include "platform/Animator.hpp"
#include "platform/Screen.hpp"

namespace quibrant::testing {
namespace {

class ReducedMotion : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
    }
    void TearDown() override {
        qb::screen::setReducedMotion(false);
        BoardFixture::TearDown();
    }
};

TEST_F(ReducedMotion, FallsAreShortSettlesIntoTheCells) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        boot();
        play();
        qb::screen::setReducedMotion(reduced);
        // A vertical pair at the bottom of column 0: the target and everything above fall one row, and
        // one refill comes in from above the board.
        setBoard({{{0, 0}, 2}, {{0, 1}, 2}});
        swipe({{0, 0}, {0, 1}});
        std::vector<std::vector<float>> heights;  // column 0 per frame
        for (int f = 0; f < 60; ++f) {
            std::vector<float> column;
            for (int k = 0; k < scene_rows(); ++k) column.push_back(at({0, k}).gameObject().localPosition.y);
            heights.push_back(column);
            tick();
        }
        float farthest = 0;
        for (const auto& column : heights)
            for (int k = 0; k < scene_rows(); ++k)
                farthest = std::max(farthest, column[k] - at({0, k}).gameObject().localPosition.y);
        EXPECT_EQ(at({0, 0}).getNum(), 4) << "the merge is the same";
        if (reduced) {
            EXPECT_LE(farthest, blockcontroler::kReducedMoveLead + 1e-4f);
        } else {
            EXPECT_GT(farthest, 0.9f) << "a full row's fall at least";
        }
    }
}

TEST_F(ReducedMotion, TheSelectFlashFadesWithoutSwelling) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        qb::screen::setReducedMotion(reduced);
        setBoard({{{0, 0}, 2}, {{0, 1}, 2}});
        touch({0, 0});
        qb::GameObject& overlay = at({0, 0}).cgAnim->gameObject();
        float largest = 0;
        for (int f = 0; f < 12; ++f, tick()) largest = std::max(largest, overlay.localScale.x);
        EXPECT_EQ(largest > 1.5f, !reduced);
        EXPECT_LT(at({0, 0}).cgAnim->alpha, 0.01f) << "it fades out either way";
        lift();
        settle();
    }
}

TEST_F(ReducedMotion, TheEncouragementWordAndTheCongratulationBandKeepTheirSize) {
    CongratulationsHandler& congo = *gm().congratulationsHandler;
    qb::GameObject& word = congo.encouragementText->gameObject();
    qb::GameObject& panel = congo.congratulationPanelAnim->gameObject();
    qb::GameObject* band = panel.find("Band");
    ASSERT_NE(band, nullptr);
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        qb::screen::setReducedMotion(reduced);
        congo.ShowEncouragement(2);
        panel.setActive(true);
        congo.congratulationPanelAnim->setTrigger("Enable");
        bool resized = false;
        for (int f = 0; f < 30; ++f, tick()) {
            resized = resized || word.localScale.x < 0.99f || band->localScale.y < 0.99f;
        }
        EXPECT_EQ(resized, !reduced);
        congo.congratulationPanelAnim->setTrigger("Disable");
        for (int f = 0; f < 30; ++f, tick()) resized = resized || band->localScale.y < 0.99f;
        EXPECT_EQ(resized, !reduced);
        panel.setActive(false);
        wait(1.5);  // the word has faded out
    }
}

}  // namespace
}  // namespace quibrant::testing
