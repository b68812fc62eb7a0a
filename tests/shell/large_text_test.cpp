// Large text: the "LargeText" switch stores 0 or 1 and draws every screen text 1.4 times its size from
// the next frame (the 10-pixel caption at 14 CSS pixels on a 360-pixel-wide phone), from the first
// frame of a later run too; block numbers, large already, keep theirs. The labels of the start screen
// and the settings keep room to grow: at an estimated glyph width they still fit their boxes at 1.3x.
#include <map>
#include <string>

#include "board/BoardFixture.hpp"
#include "platform/DrawList.hpp"
#include "shell/SettingsHandler.hpp"

namespace quibrant::testing {
namespace {

class LargeText : public BoardFixture {
protected:
    /// Every text drawn now, by its text.
    std::map<std::string, qb::DrawItem> texts() {
        qb::DrawList list;
        qb::buildDrawList(list);
        std::map<std::string, qb::DrawItem> out;
        for (const qb::DrawItem& d : list.items)
            if (d.kind == qb::DrawItem::Kind::Text) out.emplace(d.text, d);
        return out;
    }
    SettingsHandler& settings() { return *qb::control_actions::findLive<SettingsHandler>(); }
};

// Canvas units to CSS pixels on a phone 360 pixels wide: the 1080-unit canvas fills its width.
constexpr float kCssPerUnit = 360.0f / 1080;

TEST_F(LargeText, TheSwitchStoresItsChoiceAndScalesTheTextsFromTheNextFrame) {
    act("GuiHandler", "HomeSettingClick");
    wait(1);
    const float before = texts().at("BEST").fontSize;
    settings().OnValueChangeLargeText(true);
    EXPECT_EQ(store.getInt("LargeText", -1), 1);
    tick();
    EXPECT_FLOAT_EQ(texts().at("BEST").fontSize, before * 1.4f);
    settings().OnValueChangeLargeText(false);
    EXPECT_EQ(store.getInt("LargeText", -1), 0);
    tick();
    EXPECT_FLOAT_EQ(texts().at("BEST").fontSize, before);
}

TEST_F(LargeText, AStoredChoiceHoldsFromTheFirstFrameAndLeavesBlockNumbers) {
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        store.setInt("LargeText", stored);
        boot();
        play();
        std::map<std::string, qb::DrawItem> t = texts();
        ASSERT_TRUE(t.count("SCORE / BEST"));
        EXPECT_NEAR(t.at("SCORE / BEST").fontSize * kCssPerUnit, stored ? 14 : 10, 0.01);
        const std::string number = std::to_string(gm().getNum(0));
        ASSERT_TRUE(t.count(number));
        EXPECT_FLOAT_EQ(t.at(number).fontSize, 0.36f) << "a block's number keeps its size";
    }
}

TEST_F(LargeText, LabelsKeepRoomToGrow) {
    store.setInt("LargeText", 1);
    boot();
    act("GuiHandler", "HomeSettingClick");
    wait(1.5);
    // Bold capitals and digits are about 0.7 em wide on average, lower case 0.6, a space 0.3; a box that
    // holds the label at 1.3 times its size at that width keeps it at least that large.
    const char* labels[] = {
            "PLAY",  "BADGES", "THEMES",         "SETTINGS",        "+50 COINS",  "SCORE / BEST", "RATE US",
            "SHARE", "CLOSE",  "PRIVACY POLICY", "PRIVACY CHOICES", "Large text", "Vibration"};
    std::map<std::string, qb::DrawItem> t = texts();
    for (const char* name : labels) {
        SCOPED_TRACE(name);
        if (!t.count(name)) continue;  // on a screen not shown now (the HUD's caption)
        const qb::DrawItem& d = t.at(name);
        const float base = d.fontSize / 1.4f;
        float width = 0;
        for (char c : std::string(name)) width += c == ' ' ? 0.3f : (c >= 'a' && c <= 'z') ? 0.6f : 0.7f;
        EXPECT_LE(width * 1.3f * base, d.size.x) << "box " << d.size.x;
    }
    act("GuiHandler", "SettingCloseClick");
    play();
    t = texts();
    ASSERT_TRUE(t.count("SCORE / BEST"));
    ASSERT_TRUE(t.count("BADGES"));
    for (const char* name : {"SCORE / BEST", "BADGES"}) {
        SCOPED_TRACE(name);
        const qb::DrawItem& d = t.at(name);
        float width = 0;
        for (char c : std::string(name)) width += c == ' ' ? 0.3f : 0.7f;
        EXPECT_LE(width * 1.3f * d.fontSize / 1.4f, d.size.x) << "box " << d.size.x;
    }
}

}  // namespace
}  // namespace quibrant::testing
