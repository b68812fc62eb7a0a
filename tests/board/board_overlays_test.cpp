// What is drawn over the board while playing: the chain's look (digits over its lines, every chain
// block marked, the value the chain will make), and the congratulation panel (a ribbon above the
// board), the encouragement word and the no-move indicator, which take turns and leave the top row free.
#include <algorithm>

#include "board/BoardFixture.hpp"
#include "platform/Animator.hpp"
#include "platform/DrawList.hpp"
#include "rewards/CongratulationsHandler.hpp"
#include "scenes/SceneValues.hpp"
#include "shell/GuiHandler.hpp"

namespace quibrant::testing {
namespace {

bool under(const qb::GameObject* o, const std::string& name) {
    for (; o; o = o->parent())
        if (o->name == name) return true;
    return false;
}

/// World y extent of everything drawn under an object of that name.
struct Span {
    float low = 1e9f, high = -1e9f;
    bool empty() const { return low > high; }
};
Span spanOf(const qb::DrawList& list, const std::string& name) {
    Span s;
    for (const qb::DrawItem& d : list.items) {
        if (!under(d.object, name) || d.kind == qb::DrawItem::Kind::Line) continue;
        const float half = (std::fabs(d.transform.c) * d.size.x + std::fabs(d.transform.d) * d.size.y) / 2;
        s.low = std::min(s.low, d.transform.ty - half);
        s.high = std::max(s.high, d.transform.ty + half);
    }
    return s;
}

class BoardOverlays : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        play();
    }
    qb::DrawList draw() {
        qb::DrawList list;
        qb::buildDrawList(list);
        return list;
    }
    CongratulationsHandler& congo() { return *gm().congratulationsHandler; }
    bool wordPlaying() {
        auto* cg = congo().encourageAnim->gameObject().getComponent<qb::CanvasGroup>();
        return cg && cg->alpha > 0;
    }
    bool panelOpen() { return congo().congratulationPanelAnim->gameObject().activeSelf(); }
};

TEST_F(BoardOverlays, TheChainsDigitsAreOverItsLinesAndEveryChainBlockIsMarked) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}});
    drag({{0, 0}, {0, 1}, {0, 2}});
    const qb::DrawList list = draw();
    auto position = [&](auto pred) {
        auto it = std::find_if(list.items.begin(), list.items.end(), pred);
        return it == list.items.end() ? -1 : static_cast<int>(it - list.items.begin());
    };
    int lastLine = -1;
    for (int i = 0; i < static_cast<int>(list.items.size()); ++i)
        if (list.items[i].kind == qb::DrawItem::Kind::Line && list.items[i].color.a > 0.5f) lastLine = i;
    ASSERT_GE(lastLine, 0);
    for (Cell c : std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}}) {
        const qb::GameObject* blockObj = &at(c).gameObject();
        const int digits = position([&](const qb::DrawItem& d) {
            return d.kind == qb::DrawItem::Kind::Text && d.object->parent() == blockObj;
        });
        EXPECT_GT(digits, lastLine) << "the digits of (" << c.first << ", " << c.second
                                    << ") are under a line";
        EXPECT_GE(position([&](const qb::DrawItem& d) {
                      return d.object->parent() == blockObj && d.object->name == "Selected";
                  }),
                  0)
                << "(" << c.first << ", " << c.second << ") shows no mark";
    }
    EXPECT_LT(position([&](const qb::DrawItem& d) {
                  return d.object->name == "Selected" && d.object->parent() == &at({1, 0}).gameObject();
              }),
              0)
            << "a block outside the chain is not marked";
}

TEST_F(BoardOverlays, TheValueTheChainWillMakeShowsWhileItIsDrawn) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}, {{0, 3}, 8}});
    qb::Text& value = *gm().chainValueText;
    touch({0, 0});
    EXPECT_FALSE(value.owner()->activeInHierarchy()) << "one block makes nothing";
    struct Step {
        Cell cell;
        const char* shown;
    };
    for (Step s : {Step{{0, 1}, "4"}, Step{{0, 2}, "8"}, Step{{0, 3}, "16"}, Step{{0, 2}, "8"}}) {
        moveTo(s.cell);
        EXPECT_TRUE(value.owner()->activeInHierarchy()) << s.shown;
        EXPECT_EQ(value.text, s.shown);
    }
    lift();
    EXPECT_FALSE(value.owner()->activeInHierarchy());
}

TEST_F(BoardOverlays, PanelWordAndIndicatorTakeTurnsAndTheirPlacesLeaveTheBlocksSeen) {
    // A short chain that makes a new highest number: the panel opens, and the word waits.
    const int64_t high = int64_t(1) << 26;  // above every number setBoard places
    ASSERT_GE(high, scene_values::kMinNumForCongo);
    setBoard({{{0, 0}, high / 2}, {{0, 1}, high / 2}});
    swipe({{0, 0}, {0, 1}});
    tick(12);
    ASSERT_TRUE(panelOpen());
    EXPECT_FALSE(wordPlaying()) << "the word showed with the panel";

    // The panel is a ribbon above the board at every shape of screen: no block is under it.
    settle();  // the refill has landed and the panel has grown in; it shows for a while yet
    const qb::Vec2 screens[] = {{1080, 1920}, {1080, 2220}, {1280, 800}, {1080, 2400}, {1440, 1080}};
    for (qb::Vec2 size : screens) {
        SCOPED_TRACE(::testing::Message() << size.x << " x " << size.y);
        qb::screen::setSize(size.x, size.y, 1);
        tick(2);
        ASSERT_TRUE(panelOpen());
        const qb::DrawList shown = draw();
        Span blocks;
        for (int j = 0; j < gm().column; ++j)
            for (int k = 0; k < gm().row; ++k) {
                const Span s = spanOf(shown, at({j, k}).gameObject().name);
                blocks.low = std::min(blocks.low, s.low);
                blocks.high = std::max(blocks.high, s.high);
            }
        const Span band = spanOf(shown, "Band"), glow = spanOf(shown, "Glow");
        ASSERT_FALSE(band.empty());
        ASSERT_FALSE(blocks.empty());
        EXPECT_GE(band.low, blocks.high - 1e-3f) << "the panel covers a block";
        EXPECT_LE(band.high, qb::camera::screenToWorld({0, 0}).y + 1e-3f) << "the panel runs off the screen";
        EXPECT_GE(glow.low, band.low - 1e-3f) << "the turning decoration reaches past the panel";
        EXPECT_LE(glow.high, band.high + 1e-3f) << "the turning decoration reaches past the panel";
    }
    qb::screen::setSize(qb::kReferenceWidth, qb::kReferenceHeight, 1);
    tick(2);
    qb::DrawList list = draw();
    const int top = gm().row - 1;
    Span topRow;
    for (int j = 0; j < gm().column; ++j) {
        Span s = spanOf(list, at({j, top}).gameObject().name);
        topRow.low = std::min(topRow.low, s.low);
    }

    // The game ends while the panel shows: the indicator takes the place alone.
    settle();
    setBoard({}, false);
    swipe({{2, 2}});
    ASSERT_EQ(gm().gameState, GameState::GameOver);
    tick(20);
    EXPECT_FALSE(panelOpen());
    EXPECT_FALSE(wordPlaying());
    list = draw();
    const Span indicator = spanOf(list, "NoMoveLeft");
    ASSERT_FALSE(indicator.empty());
    EXPECT_LT(indicator.high, topRow.low) << "the indicator covers the top row";
}

TEST_F(BoardOverlays, AShortChainWithoutAPanelStillGetsItsWord) {
    setBoard({{{0, 0}, 2}, {{0, 1}, 2}});
    swipe({{0, 0}, {0, 1}});
    tick(6);
    EXPECT_FALSE(panelOpen());
    EXPECT_TRUE(wordPlaying());
    const Span word = spanOf(draw(), "Encouragement");
    ASSERT_FALSE(word.empty());
    Span topRow = spanOf(draw(), at({0, gm().row - 1}).gameObject().name);
    EXPECT_LT(word.high, topRow.low) << "the word covers the top row";
}

}  // namespace
}  // namespace quibrant::testing
