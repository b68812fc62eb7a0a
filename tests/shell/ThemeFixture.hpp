#pragma once
// The game on the headless port, on its start screen, online (the ad configuration with store links is
// served, so a rewarded video and an interstitial are ready) or offline (no server answers).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ControlActions.hpp"
#include "ports/headless/HeadlessApp.hpp"
#include "services/AdManager.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant::testing {

class ThemeFixture : public ::testing::Test {
protected:
    void boot(std::vector<std::pair<std::string, qb::PrefValue>> prefs, bool online = true,
              bool rewardedFails = false) {
        qb::headless::HeadlessApp::BootOptions o;
        o.scene = "NewGame";
        o.seed = 3;
        prefs.emplace_back("Tutorial", 1);
        o.prefs = std::move(prefs);
        o.setUpFakes = [online, rewardedFails](qb::headless::FakeServices& f) {
            if (online) f.http.respond("/api/ad-config", qb::HttpResponse{true, 200, kAdConfig, ""});
            f.ads.rewardedFails = rewardedFails;
        };
        ASSERT_TRUE(app.boot(o));
        seconds(3);  // the configuration arrives and every format loads
        ASSERT_EQ(AdManager::instance->internetConnected, online);
    }

    void seconds(double t) { app.frames(static_cast<int>(t / app.dt() + 0.5)); }
    bool act(const char* cls, const char* action) { return qb::control_actions::call(cls, action); }
    bool act(const char* cls, const char* action, bool arg) {
        return qb::control_actions::call(cls, action, qb::control_actions::Arg(arg));
    }
    GuiHandler& gui() { return *GuiHandler::instance; }
    bool open(const qb::Ref<PopUpHandler>& p) { return p->gameObject().activeSelf(); }
    std::string toast() { return NotificationHandler::Instance->text->text; }
    int32_t wallet() { return GlobalScript::totalCoins; }
    /// The full-screen ad on screen: "rewarded", "interstitial" or "" for none.
    std::string adOnScreen() {
        const qb::headless::FakeAd* ad = app.fakes.ads.onScreen();
        if (!ad) return "";
        return ad->format == qb::AdSdk::Format::Rewarded ? "rewarded" : "interstitial";
    }

    static constexpr const char* kAndroid = "https://store.example/android/quibrant";
    static constexpr const char* kIos = "https://store.example/ios/quibrant";
    static constexpr const char* kAdConfig =
            R"({"Data_AD":{"AM_App_ID":"app","AM_Banner_Id":"b","AM_Interstitial_Id":"i","AM_OpenApp_id":"o",)"
            R"("AM_Rewarded_Id":"r","App_Version":"1.0","App_iosLink":"https://store.example/ios/quibrant",)"
            R"("App_androidLink":"https://store.example/android/quibrant","Adstatus":"","AppRemove":false,)"
            R"("isTestMode":false}})";

    qb::headless::HeadlessApp app;
};

}  // namespace quibrant::testing
