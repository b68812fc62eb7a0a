// quibrant-sim's scripting of the fakes: http answers, boot's http and fakes, fake settings, the
// player's side of an ad, the AdManager calls and the ads/requests/opened snapshot keys.
#include <gtest/gtest.h>

#include <string>

#include "ports/headless/Command.hpp"
#include "ports/headless/Driver.hpp"

using Json = nlohmann::json;
using qb::headless::Driver;

namespace {

Json send(Driver& d, const Json& cmd) { return Json::parse(d.handle(cmd.dump())); }

// A complete answer for the ad-config path. Each value is different, so a mix-up between the ids
// or between the two links would show in the snapshot.
const std::string kConfig =
        R"({"Data_AD":{"AM_Banner_Id":"b-1","AM_Interstitial_Id":"i-1","AM_OpenApp_id":"o-1","AM_Rewarded_Id":"r-1",)"
        R"("App_Version":"1.0","App_iosLink":"https://s.test/ios","App_androidLink":"/store/apps/details?id=x"}})";

TEST(DriverFakes, BadScriptsAreRefusedWithAMessage) {
    Driver d;
    ASSERT_TRUE(send(d, {{"cmd", "boot"}, {"scene", "NewGame"}}).at("ok").get<bool>());
    // Covers malformed paths, settings that exclude each other (fail with status, body with
    // bodyBytes), values out of range such as 2^40 filler bytes, misspelled or unknown names, and
    // wrong types. Closing an ad is refused when none is showing. The last two put a bad script
    // inside boot, which must fail the boot command itself.
    const Json bad[] = {
            {{"cmd", "http"}},
            {{"cmd", "http"}, {"path", "/api/ad-config?x=1"}},
            {{"cmd", "http"}, {"path", "api/ad-config"}},
            {{"cmd", "http"}, {"path", "/a"}, {"fail", "dns"}},
            {{"cmd", "http"}, {"path", "/a"}, {"fail", "timeout"}, {"status", 200}},
            {{"cmd", "http"}, {"path", "/a"}, {"body", "x"}, {"bodyBytes", 3}},
            {{"cmd", "http"}, {"path", "/a"}, {"status", 42}},
            {{"cmd", "http"}, {"path", "/a"}, {"bodyBytes", int64_t{1} << 40}},
            {{"cmd", "http"}, {"path", "/a"}, {"body", 5}},
            {{"cmd", "http"}, {"path", "/a"}, {"delayFrames", 0}},
            {{"cmd", "http"}, {"path", "/a"}, {"statsu", 200}},
            {{"cmd", "fake"}, {"service", "push"}, {"set", Json::object()}},
            {{"cmd", "fake"}, {"service", "ads"}, {"set", {{"interstitial", "maybe"}}}},
            {{"cmd", "fake"}, {"service", "ads"}, {"set", {{"video", "ok"}}}},
            {{"cmd", "fake"}, {"service", "ads"}, {"set", {{"openFails", 1}}}},
            {{"cmd", "fake"}, {"service", "review"}, {"set", {{"requestError", "2"}}}},
            {{"cmd", "fake"}, {"service", "ads"}},
            {{"cmd", "ad"}, {"action", "close"}},
            {{"cmd", "ad"}, {"action", "skip"}},
            {{"cmd", "boot"}, {"http", {{{"path", "/a"}, {"fail", "never"}}}}},
            {{"cmd", "boot"}, {"fakes", {{"ads", {{"banner", true}}}}}},
    };
    for (const Json& cmd : bad) {
        Json a = send(d, cmd);
        EXPECT_FALSE(a.at("ok").get<bool>()) << cmd.dump();
        EXPECT_FALSE(a.value("error", "").empty()) << cmd.dump();
    }
}

TEST(DriverFakes, BootScriptsTheFakesBeforeTheAppWakesAndTheSnapshotReportsTheAds) {
    Driver d;
    // In boot, http is a list of scripts while fakes is an object keyed by service. Services and
    // ads that are not named keep their defaults, so just the interstitial fails here.
    Json boot = {{"cmd", "boot"},
                 {"scene", "NewGame"},
                 {"http", {{{"path", "/api/ad-config"}, {"body", kConfig}, {"delayFrames", 2}}}},
                 {"fakes", {{"ads", {{"interstitial", "fail"}}}}}};
    ASSERT_TRUE(send(d, boot).at("ok").get<bool>());
    // Covers the two frames by which the config answer is delayed and the ad loading that follows
    // it.
    send(d, {{"cmd", "seconds"}, {"t", 2}});
    Json s = send(d, {{"cmd", "state"}});
    const Json& ads = s.at("ads");
    EXPECT_TRUE(ads.at("internetConnected").get<bool>());
    EXPECT_EQ(ads.at("loaded"), (Json{{"interstitial", false}, {"rewarded", true}, {"appOpen", true}}));
    EXPECT_EQ(ads.at("ids"),
              (Json{{"banner", "b-1"}, {"interstitial", "i-1"}, {"rewarded", "r-1"}, {"appOpen", "o-1"}}));
    EXPECT_EQ(ads.at("links"),
              (Json{{"android", "/store/apps/details?id=x"}, {"ios", "https://s.test/ios"}}));
    EXPECT_EQ(ads.at("banner"), "shown");
    // The config is asked for before the app data, and the list keeps that order.
    EXPECT_EQ(s.at("requests"),
              (Json{"http://localhost:8080/api/ad-config", "http://localhost:8080/api/app-data"}));
    EXPECT_EQ(send(d, {{"cmd", "state"}}).at("requests"), Json::array())
            << "only since the previous snapshot";

    // An interstitial shown by a call, clicked and closed by the player.
    send(d, {{"cmd", "fake"}, {"service", "ads"}, {"set", {{"interstitial", "ok"}}}});
    ASSERT_TRUE(send(d, {{"cmd", "call"}, {"target", "AdManager"}, {"action", "LoadInterstitialAd"}})
                        .at("ok")
                        .get<bool>());
    // The load is not finished when the call returns; it needs frames before the ad can be shown.
    send(d, {{"cmd", "frames"}, {"n", 2}});
    ASSERT_TRUE(send(d, {{"cmd", "call"}, {"target", "AdManager"}, {"action", "ShowInterstitialAd"}})
                        .at("ok")
                        .get<bool>());
    s = send(d, {{"cmd", "state"}});
    EXPECT_EQ(s.at("ads").at("showing"), "interstitial");
    // Game time stands still while the ad covers the screen.
    EXPECT_EQ(s.at("timeScale"), 0);
    EXPECT_FALSE(send(d, {{"cmd", "ad"}, {"action", "earn"}}).at("ok").get<bool>())
            << "an interstitial pays nothing";
    EXPECT_TRUE(send(d, {{"cmd", "ad"}, {"action", "click"}}).at("ok").get<bool>());
    // Closing needs an ad on screen, so its success also shows that the click before it did not
    // end the ad.
    EXPECT_TRUE(send(d, {{"cmd", "ad"}, {"action", "close"}}).at("ok").get<bool>());
    s = send(d, {{"cmd", "state"}});
    EXPECT_TRUE(s.at("ads").at("showing").is_null());
    // Time runs again as soon as the ad is closed, with no frame needed in between.
    EXPECT_EQ(s.at("timeScale"), 1);

    send(d, {{"cmd", "call"}, {"target", "AdManager"}, {"action", "HideBanner"}});
    send(d, {{"cmd", "call"}, {"target", "AdManager"}, {"action", "ForceUpdateButtonClick"}});
    s = send(d, {{"cmd", "state"}});
    EXPECT_EQ(s.at("ads").at("banner"), "hidden");
    // The app resolves a bare store path against the server's address. The id expected here is not
    // the x from kConfig. Json with one string in braces is a list of one, as `opened` is.
    EXPECT_EQ(s.at("opened"), Json{"http://localhost:8080/store/apps/details?id=com.quibrant.game"});
}

TEST(DriverFakes, AnswersComeByPathAndCanFailOrCarryFillerBytes) {
    Driver d;
    ASSERT_TRUE(send(d, {{"cmd", "boot"}, {"scene", "NewGame"}}).at("ok").get<bool>());
    // The status is a success, but the body is 100000 filler bytes, more than the app accepts, so
    // the config counts as not received.
    send(d, {{"cmd", "http"}, {"path", "/api/ad-config"}, {"status", 200}, {"bodyBytes", 100000}});
    send(d, {{"cmd", "call"}, {"target", "AdManager"}, {"action", "FetchAdConfig"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    Json s = send(d, {{"cmd", "state"}});
    EXPECT_FALSE(s.at("ads").at("internetConnected").get<bool>());
    // Filler is made of the letter x, so a log line that starts with xxx would be the body itself.
    for (auto& line : s.at("log"))
        EXPECT_NE(line.at("text").get<std::string>().substr(0, 3), "xxx") << "too large: not logged";

    // A new script for the same path takes the place of the old one, and the next fetch recovers
    // the connection.
    send(d, {{"cmd", "http"}, {"path", "/api/ad-config"}, {"body", kConfig}});
    send(d, {{"cmd", "call"}, {"target", "AdManager"}, {"action", "FetchAdConfig"}});
    send(d, {{"cmd", "frames"}, {"n", 3}});
    EXPECT_TRUE(send(d, {{"cmd", "state"}}).at("ads").at("internetConnected").get<bool>());

    send(d, {{"cmd", "http"}, {"path", "/api/ad-config"}, {"fail", "timeout"}});
    send(d, {{"cmd", "call"}, {"target", "AdManager"}, {"action", "FetchAdConfig"}});
    send(d, {{"cmd", "seconds"}, {"t", 5}});
    // The fetch has had 5 seconds and is still open, so the flag keeps the value of the last
    // success.
    EXPECT_TRUE(send(d, {{"cmd", "state"}}).at("ads").at("internetConnected").get<bool>()) << "still waiting";
    // Brings the wait to 5 + 6 = 11 seconds. The test therefore places the app's time limit
    // between 5 and 11 seconds, not at an exact value.
    send(d, {{"cmd", "seconds"}, {"t", 6}});
    EXPECT_FALSE(send(d, {{"cmd", "state"}}).at("ads").at("internetConnected").get<bool>()) << "timed out";
}

}  // namespace
