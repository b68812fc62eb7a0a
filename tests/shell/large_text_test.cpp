// Large text: the "LargeText" switch stores 0 or 1 and draws every screen text 1.4 times its size from
// the next frame (the 10-pixel caption at 14 CSS pixels on a 360-pixel-wide phone), from the first
// frame of a later run too; block numbers, large already, keep theirs. The labels of the start screen
// and the settings keep room to grow: at an estimated glyph width they still fit their boxes at 1.3x;
// so does every text of the pop-ups and passing texts of a game, each box on the screen of a phone and
// of a desktop window.
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardFixture.hpp"
#include "platform/DrawList.hpp"
#include "platform/Screen.hpp"
#include "platform/Ui.hpp"
#include "services/AdManager.hpp"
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

/// The widest line of `text` in ems, as measured on the web page's sans-serif font: bold capitals about
/// 0.76 em wide, digits 0.7, lower case 0.62, a space or a stop 0.35; regular glyphs about 0.92 of that.
float estimatedEms(const std::string& text, bool bold) {
    float widest = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        float w = 0;
        for (char c : line)
            w += c == ' ' || c == '.' || c == ',' || c == ':' || c == '!' || c == '\'' ? 0.35f
                 : c >= 'A' && c <= 'Z'                                                ? 0.76f
                 : c >= 'a' && c <= 'z'                                                ? 0.62f
                                                                                       : 0.7f;
        widest = std::max(widest, w);
    }
    return bold ? widest : widest * 0.92f;
}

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

// Every text seen on each screen, the HUD behind a pop-up too: drawn 1.4 times its size; at 1.3 times
// its size it fits its box (the renderer shrinks a text to its box otherwise), a line high and as wide
// as the text at the estimated width; and the box is on the screen.
TEST_F(LargeText, EveryTextOfAGamesScreensKeepsItsSizeInItsBoxOnTheScreen) {
    const char* badges = R"({"badgeBlockDatas":[{"number":512,"date":"2026-01-02 00:00:00"},)"
                         R"({"number":1048576,"date":"2026-12-20 00:00:00"}]})";
    struct Screen {
        const char* name;
        std::function<void()> open;
        const char* mustShow = "";  // a text of the screen that the checks must have met
    };
    const std::vector<Screen> screens = {
            {"pause", [&] { play(), act("GameMaster", "ClickToPause"); }},
            {"leave",
             [&] { play(), act("GameMaster", "ClickToPause"), act("GameMaster", "PauseHomeClick"); }},
            {"restart",
             [&] {
                 play();
                 gm().guiHandler->restartAssurenceScreen->gameObject().setActive(true);
             }},
            {"toast", [&] { play(), act("GameMaster", "ClickToUndo"); }},
            {"badges", [&] { act("BadgeHandler", "ClickToBadge"); }},
            {"themes", [&] { act("GuiHandler", "HomeThemeClick"); }, "VIDEO"},
            {"add coins", [&] { act("GuiHandler", "HomeAddCoinClick"); }},
            {"ranks", [&] { act("HomeHandler", "ClickToLeaderBoard"); },
             "No internet connection! The leader board needs a connection."},
            {"congratulation",
             [&] {
                 play();
                 const int64_t high = int64_t(1) << 26;  // a new highest number
                 setBoard({{{0, 0}, high / 2}, {{0, 1}, high / 2}});
                 swipe({{0, 0}, {0, 1}});
             },
             "You just got a badge for reaching 67108864"},
            {"long chain",
             [&] {
                 play();
                 setBoard({{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}, {{0, 3}, 8}, {{0, 4}, 16}, {{0, 5}, 32}});
                 swipe({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
             },
             "You got 6 numbers connected"},
            // The widest score and best the bar shows: three digits and the widest letter each.
            {"long scores", [&] { play(), gm().score(888'888'888); }, "888M / 888M"},
            {"update", [&] { AdManager::instance->forceUpdateScreen->setActive(true); },
             "A new version of the game is out."},
            {"no move",
             [&] {
                 play(), setBoard({}, false), swipe({{0, 0}});
             }},
    };
    const qb::Vec2 sizes[] = {{360, 740}, {1280, 800}};
    for (const auto& [name, open, mustShow] : screens)
        for (qb::Vec2 size : sizes) {
            SCOPED_TRACE(::testing::Message() << name << " at " << size.x << " x " << size.y);
            store.setInt("LargeText", 1);
            store.setInt("totalCoins", 300);
            store.setString("BadgeData", badges);
            boot();
            qb::screen::setSize(size.x, size.y, 1);
            tick(2);
            open();
            const std::string passing[] = {"congratulation", "long chain", "no move"};
            wait(std::count(std::begin(passing), std::end(passing), name) ? 0.8 : 1.5);
            qb::DrawList list;
            qb::buildDrawList(list);
            int seen = 0;
            bool shown = !*mustShow;
            for (const qb::DrawItem& d : list.items) {
                const qb::Text* t = d.kind == qb::DrawItem::Kind::Text && d.object
                                            ? d.object->getComponent<qb::Text>()
                                            : nullptr;
                if (!t || !t->followsTextScale || d.text.empty() || d.color.a < 0.05f) continue;
                SCOPED_TRACE(d.object->name + ": " + d.text);
                ++seen;
                shown = shown || t->text == mustShow;
                const float base = t->fontSize;
                EXPECT_FLOAT_EQ(d.fontSize, base * 1.4f);
                const int lines = 1 + static_cast<int>(std::count(d.text.begin(), d.text.end(), '\n'));
                EXPECT_LE(estimatedEms(d.text, d.bold) * 1.3f * base, d.size.x) << "box " << d.size.x;
                EXPECT_LE(1.15f * 1.3f * base * lines, d.size.y) << "box " << d.size.y;
                for (qb::Vec2 corner : {qb::Vec2{-0.5f, -0.5f}, qb::Vec2{0.5f, 0.5f}}) {
                    const qb::Vec2 w = d.transform.apply({corner.x * d.size.x, corner.y * d.size.y});
                    const qb::Vec2 px = qb::camera::worldToScreen({w.x, w.y});
                    EXPECT_GE(px.x, -0.5f) << "off the screen";
                    EXPECT_LE(px.x, size.x + 0.5f) << "off the screen";
                    EXPECT_GE(px.y, -0.5f) << "off the screen";
                    EXPECT_LE(px.y, size.y + 0.5f) << "off the screen";
                }
            }
            EXPECT_GT(seen, 0) << "nothing shown";
            EXPECT_TRUE(shown) << "not shown: " << mustShow;
        }
}

}  // namespace
}  // namespace quibrant::testing
