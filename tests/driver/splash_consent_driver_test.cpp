// quibrant-sim's splash and consent: boot without a scene, the splash and consent snapshot keys, the
// consent and push fakes and the player's answer to the form.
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

}  // namespace
