// quibrant-sim's reach into the themes and settings: "item" picks a theme entry, the switches take
// their "arg", the share fake is scripted (also from boot), and the theme, settings, music and shared keys.
#include <gtest/gtest.h>

#include <string>

#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

// Commands travel as JSON text both ways, as they would from outside the process. An answer that
// is not valid JSON makes the parse throw, which fails the test.
Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }
// Sends only a target and an action. The tests that need an "item" or an "arg" build their own
// command instead.
Json call(Driver& d, const char* target, const char* action) {
    return send(d, {{"cmd", "call"}, {"target", target}, {"action", action}});
}

// Two adjacent raw strings that the compiler joins into one JSON object; the break falls between a
// comma and the next key. The share test expects the Android link from here as the url it shares.
const std::string kConfig =
        R"({"Data_AD":{"AM_Banner_Id":"b","AM_Interstitial_Id":"i","AM_OpenApp_id":"o","AM_Rewarded_Id":"r",)"
        R"("App_Version":"1.0","App_iosLink":"https://s.test/ios","App_androidLink":"https://s.test/android"}})";

// Follows the wallet through a purchase, a free selection and three refusals: 120 coins less the
// price of 100 leaves 20, and nothing after that may change it.
TEST(DriverThemes, ItemPicksTheEntryOfThatThemeAndIsRefusedElsewhere) {
    Driver d;
    ASSERT_TRUE(send(d, {{"cmd", "boot"}, {"scene", "NewGame"}, {"prefs", {{"totalCoins", 120}, {"BG4", 1}}}})
                        .at("ok")
                        .get<bool>());
    send(d, {{"cmd", "frames"}, {"n", 2}});
    Json s = send(d, {{"cmd", "state"}});
    // An assertion rather than an expectation, because entries 1 and 3 are read by index below.
    // The count also makes 6 the first index past the end, which the refusals use.
    ASSERT_EQ(s.at("theme").at("items").size(), 6u);
    EXPECT_EQ(s.at("theme").at("current"), 0);

    // The pop-up stays closed: the entry is pressed all the same.
    Json buy = {{"cmd", "call"}, {"target", "ThemeItem"}, {"action", "UnlockClick"}, {"item", 1}};
    ASSERT_TRUE(send(d, buy).at("ok").get<bool>());
    s = send(d, {{"cmd", "state"}});
    EXPECT_EQ(s.at("theme").at("current"), 1);
    EXPECT_EQ(s.at("wallet"), 20);
    EXPECT_TRUE(s.at("theme").at("items").at(1).at("unlocked").get<bool>());
    EXPECT_EQ(s.at("theme").at("items").at(1).at("price"), 100);
    EXPECT_TRUE(s.at("theme").at("items").at(3).at("byVideo").get<bool>());

    buy["item"] = 4;  // owned: selected for free
    ASSERT_TRUE(send(d, buy).at("ok").get<bool>());
    EXPECT_EQ(send(d, {{"cmd", "state"}}).at("theme").at("current"), 4);

    // Three ways to be refused: an index one past the last entry, an index given as a string, and
    // an "item" sent to a target that is not a theme entry.
    for (const Json& bad :
         {Json{{"cmd", "call"}, {"target", "ThemeItem"}, {"action", "UnlockClick"}, {"item", 6}},
          Json{{"cmd", "call"}, {"target", "ThemeItem"}, {"action", "UnlockClick"}, {"item", "1"}},
          Json{{"cmd", "call"}, {"target", "GuiHandler"}, {"action", "HomeThemeClick"}, {"item", 1}}}) {
        Json r = send(d, bad);
        EXPECT_FALSE(r.at("ok").get<bool>()) << bad.dump();
    }
    // Still the 20 left by the purchase, so neither selecting the owned entry nor the refused
    // calls took any coins.
    EXPECT_EQ(send(d, {{"cmd", "state"}}).at("wallet"), 20);
}

TEST(DriverThemes, SwitchesTakeTheirArgAndTheSnapshotShowsStoreToggleAndMusic) {
    Driver d;
    ASSERT_TRUE(send(d, {{"cmd", "boot"}, {"scene", "NewGame"}}).at("ok").get<bool>());
    send(d, {{"cmd", "frames"}, {"n", 2}});
    Json s = send(d, {{"cmd", "state"}});
    EXPECT_EQ(s.at("music"), (Json{{"playing", true}, {"muted", false}}));
    call(d, "GuiHandler", "HomeSettingClick");
    send(d, {{"cmd", "frames"}, {"n", 2}});
    Json off = {
            {"cmd", "call"}, {"target", "SettingsHandler"}, {"action", "OnValueChangeMusic"}, {"arg", false}};
    ASSERT_TRUE(send(d, off).at("ok").get<bool>());
    s = send(d, {{"cmd", "state"}});
    // The stored setting and the toggle on screen are reported apart. The command hands false
    // straight to the handler, so "music" turns false while its toggle still shows true.
    EXPECT_EQ(s.at("settings"),
              (Json{{"sound", true},
                    {"music", false},
                    {"vibration", true},
                    {"largeText", false},
                    {"toggles",
                     {{"sound", true}, {"music", true}, {"vibration", true}, {"largeText", false}}}}));
    EXPECT_FALSE(s.at("music").at("playing").get<bool>());
    // The same call without its value must be refused rather than run with a default.
    off.erase("arg");
    EXPECT_FALSE(send(d, off).at("ok").get<bool>());
}

// The result is scripted at boot and the app by a later command. The log line at the end must hold
// both, so the second setting may not wipe out the first.
TEST(DriverThemes, TheShareFakeAnswersAsScriptedAndEveryShareIsReportedOnce) {
    Driver d;
    Json boot = {{"cmd", "boot"},
                 {"scene", "NewGame"},
                 {"http", {{{"path", "/api/ad-config"}, {"body", kConfig}}}},
                 {"fakes", {{"share", {{"result", "Dismissed"}}}}}};
    ASSERT_TRUE(send(d, boot).at("ok").get<bool>());
    send(d, {{"cmd", "seconds"}, {"t", 1}});
    ASSERT_TRUE(send(d, {{"cmd", "fake"}, {"service", "share"}, {"set", {{"app", "Chat"}}}})
                        .at("ok")
                        .get<bool>());
    // A number for the result and a key the fake does not know are both refused. The log line
    // checked below shows that the scripted values survived.
    EXPECT_FALSE(
            send(d, {{"cmd", "fake"}, {"service", "share"}, {"set", {{"result", 1}}}}).at("ok").get<bool>());
    EXPECT_FALSE(
            send(d, {{"cmd", "fake"}, {"service", "share"}, {"set", {{"sheet", "x"}}}}).at("ok").get<bool>());
    // Read and thrown away: a snapshot hands over the shares made since the one before, so the
    // next one holds only what the click below causes.
    send(d, {{"cmd", "state"}});
    ASSERT_TRUE(call(d, "SettingsHandler", "ClickToShare").at("ok").get<bool>());
    send(d, {{"cmd", "frames"}, {"n", 2}});
    Json s = send(d, {{"cmd", "state"}});
    ASSERT_EQ(s.at("shared").size(), 1u);
    EXPECT_EQ(s.at("shared").at(0).at("url"), "https://s.test/android");
    EXPECT_EQ(s.at("shared").at(0).at("subject"), "Download Now!\nQuibrant!");
    bool logged = false;
    for (const Json& l : s.at("log")) logged |= l.at("text") == "Share result: Dismissed, selected app: Chat";
    EXPECT_TRUE(logged) << s.at("log").dump();
    // No share happened since the last snapshot, so the list must be empty again.
    EXPECT_TRUE(send(d, {{"cmd", "state"}}).at("shared").empty());
}

}  // namespace
