// quibrant-sim's splash and consent: boot without a scene, the splash and consent snapshot keys, the
// consent and push fakes and the player's answer to the form, and the app's start-up requests sent once
// however often the scenes load.
#include <gtest/gtest.h>

#include <string>

#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }
Json state(Driver& d) { return send(d, {{"cmd", "state"}}); }

TEST(DriverSplash, BootWithoutASceneOpensTheSplashAndItsKeyFollowsTheBar) {
    Driver d;
    EXPECT_EQ(send(d, {{"cmd", "boot"}, {"dt", 0.02}, {"prefs", {{"Tutorial", 1}}}}).at("scene"), "Splash");
    send(d, {{"cmd", "seconds"}, {"t", 2.5}});
    Json s = state(d);
    EXPECT_NEAR(s.at("splash").at("fill").get<double>(), 0.5, 0.005);
    EXPECT_EQ(s.at("splash").at("loading"), false);
    EXPECT_EQ(s.at("splash").at("text").get<std::string>().rfind("Loading", 0), 0u);
    send(d, {{"cmd", "seconds"}, {"t", 3}});
    s = state(d);
    EXPECT_EQ(s.at("scene"), "NewGame");
    EXPECT_TRUE(s.at("splash").is_null());
}

TEST(DriverSplash, TheConsentFakeAndThePlayersAnswer) {
    Driver d;
    ASSERT_TRUE(send(d, {{"cmd", "boot"},
                         {"scene", "NewGame"},
                         {"fakes", {{"consent", {{"required", true}}}, {"push", {{"userId", "p-9"}}}}}})
                        .at("ok")
                        .get<bool>());
    send(d, {{"cmd", "frames"}, {"n", 5}});
    EXPECT_EQ(state(d).at("consent"), (Json{{"formLoaded", true}, {"shown", true}}));
    EXPECT_TRUE(send(d, {{"cmd", "consent"}, {"action", "accept"}}).at("ok").get<bool>());
    send(d, {{"cmd", "frames"}, {"n", 5}});
    EXPECT_EQ(state(d).at("consent"), (Json{{"formLoaded", true}, {"shown", false}}));
    Json prefs = send(d, {{"cmd", "prefs"}}).at("prefs");
    EXPECT_EQ(prefs.at("ConsentAnswer"), "accepted");
    EXPECT_EQ(prefs.at("PushUserId"), "p-9");

    const Json bad[] = {
            {{"cmd", "consent"}, {"action", "accept"}},  // no form on screen any more
            {{"cmd", "consent"}, {"action", "maybe"}},
            {{"cmd", "consent"}},
            {{"cmd", "fake"}, {"service", "consent"}, {"set", {{"required", "yes"}}}},
            {{"cmd", "fake"}, {"service", "consent"}, {"set", {{"loadError", 3}}}},
            {{"cmd", "fake"}, {"service", "consent"}, {"set", {{"loadError", ""}}}},
            {{"cmd", "fake"}, {"service", "consent"}, {"set", {{"shown", true}}}},
            {{"cmd", "fake"}, {"service", "push"}, {"set", {{"userId", 7}}}},
            {{"cmd", "fake"}, {"service", "push"}, {"set", {{"userId", std::string(300, 'x')}}}},
    };
    for (const Json& cmd : bad) {
        Json a = send(d, cmd);
        EXPECT_FALSE(a.at("ok").get<bool>()) << cmd.dump();
        EXPECT_FALSE(a.value("error", "").empty()) << cmd.dump();
    }
}

TEST(DriverSplash, AConsentErrorSetByTheDriverReachesTheLog) {
    Driver d;
    send(d, {{"cmd", "boot"}, {"scene", "NewGame"}});
    send(d, {{"cmd", "fake"}, {"service", "consent"}, {"set", {{"loadError", "no form today"}}}});
    send(d, {{"cmd", "frames"}, {"n", 5}});
    Json s = state(d);
    EXPECT_EQ(s.at("consent").at("formLoaded"), false);
    bool logged = false;
    for (const Json& l : s.at("log"))
        logged = logged || (l.at("level") == "error" && l.at("text") == "no form today");
    EXPECT_TRUE(logged);
}

// Every scene brings its own copies of the app-wide components; the copies remove themselves without
// sending anything, so the app asks for its configuration and its app data once per start.
TEST(DriverSplash, SceneLoadsSendNoFurtherStartUpRequests) {
    for (const char* firstScene : {"", "Tutorial", "NewGame"}) {
        SCOPED_TRACE(std::string("boot into \"") + firstScene + "\"");
        Driver d;
        const std::string config =
                R"({"Data_AD":{"AM_Banner_Id":"b","AM_Interstitial_Id":"i","App_Version":"1.0"}})";
        Json boot = {{"cmd", "boot"},
                     {"dt", 0.02},
                     {"http",
                      {{{"path", "/api/ad-config"}, {"body", config}},
                       {{"path", "/api/app-data"}, {"body", "{}"}}}}};
        if (*firstScene) boot["scene"] = firstScene;
        boot["prefs"] = {{"Tutorial", std::string(firstScene) == "Tutorial" ? 0 : 1}};
        ASSERT_TRUE(send(d, boot).at("ok").get<bool>());
        Json requests = Json::array();
        // Every snapshot reports the requests since the one before: keep them all.
        auto look = [&] {
            Json s = state(d);
            for (const Json& r : s.at("requests")) requests.push_back(r);
            return s.at("scene").get<std::string>();
        };
        send(d, {{"cmd", "seconds"}, {"t", 6}});  // past the splash
        for (int i = 0; i < 20 && look() == "Tutorial"; ++i) {
            send(d, {{"cmd", "call"}, {"target", "TutorialGameMaster"}, {"action", "ClickToStart"}});
            send(d, {{"cmd", "seconds"}, {"t", 0.5}});
        }
        ASSERT_EQ(look(), "NewGame");
        // Three more loads of the game scene: a new game, home, a new game again.
        for (const char* action : {"ClickToReStart", "ClickToHome", "ClickToReStart"}) {
            ASSERT_TRUE(send(d, {{"cmd", "call"}, {"target", "GameMaster"}, {"action", action}})
                                .at("ok")
                                .get<bool>())
                    << action;
            send(d, {{"cmd", "seconds"}, {"t", 1}});
            EXPECT_EQ(look(), "NewGame");
        }
        EXPECT_EQ(requests,
                  (Json{"http://localhost:8080/api/ad-config", "http://localhost:8080/api/app-data"}));
    }
}

}  // namespace
