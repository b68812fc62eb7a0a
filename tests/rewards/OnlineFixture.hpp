#pragma once
// The whole game on the headless port with its fake SDKs, online: the ad configuration is served, so
// the ad manager holds a rewarded video and an interstitial. Drives the game through its control
// actions and plays the player's side of an ad on screen.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/GameMaster.hpp"
#include "platform/ControlActions.hpp"
#include "platform/Input.hpp"
#include "ports/headless/HeadlessApp.hpp"
#include "rewards/GameOver.hpp"
#include "services/AdManager.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/GuiHandler.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant::testing {

class OnlineFixture : public ::testing::Test {
protected:
    /// Starts the app on the start screen with `prefs` in the store; `rewardedFails` leaves the ad
    /// manager without a video to show.
    void boot(std::vector<std::pair<std::string, qb::PrefValue>> prefs, bool rewardedFails = false) {
        qb::headless::HeadlessApp::BootOptions o;
        o.scene = "NewGame";
        o.seed = 5;
        prefs.emplace_back("Tutorial", 1);
        o.prefs = std::move(prefs);
        o.setUpFakes = [rewardedFails](qb::headless::FakeServices& f) {
            qb::HttpResponse config{true, 200, kAdConfig, ""};
            f.http.respond("/api/ad-config", config);
            f.ads.rewardedFails = rewardedFails;
        };
        ASSERT_TRUE(app.boot(o));
        seconds(3);  // the configuration arrives and every format loads
        ASSERT_TRUE(AdManager::instance->internetConnected);
    }

    void seconds(double t) { app.frames(static_cast<int>(t / app.dt() + 0.5)); }
    bool act(const char* cls, const char* action) { return qb::control_actions::call(cls, action); }

    /// Plays from the start screen and ends the game with the E key; the game-over screen is open.
    void reachGameOver() {
        act("HomeHandler", "ClickToPlay");
        seconds(1.5);
        qb::input_feed::keyDown(qb::Key::E);
        seconds(GameMaster::kGameOverDelay + 0.6);  // the screen and its pop-in
        ASSERT_EQ(GameMaster::gameMaster->gameState, GameState::GameOver);
    }

    GameOver& gameOver() {
        return *GuiHandler::instance->GameOverScreen->gameObject().getComponent<GameOver>();
    }
    bool screenOpen(const qb::Ref<PopUpHandler>& p) { return p->gameObject().activeSelf(); }
    int32_t wallet() { return GlobalScript::totalCoins; }
    std::string toast() { return NotificationHandler::Instance->text->text; }
    /// The full-screen ad on screen: "rewarded", "interstitial" or "" for none.
    std::string adOnScreen() {
        const qb::headless::FakeAd* ad = app.fakes.ads.onScreen();
        if (!ad) return "";
        return ad->format == qb::AdSdk::Format::Rewarded ? "rewarded" : "interstitial";
    }
    void earnReward() {
        std::string error;
        ASSERT_TRUE(app.fakes.ads.onScreen() && app.fakes.ads.onScreen()->earn(error)) << error;
    }
    void closeAd() { app.fakes.ads.onScreen()->close(); }

    // Version "1.0", as the app's own: no forced update.
    static constexpr const char* kAdConfig =
            R"({"Data_AD":{"AM_App_ID":"app","AM_Banner_Id":"b","AM_Interstitial_Id":"i","AM_OpenApp_id":"o",)"
            R"("AM_Rewarded_Id":"r","App_Version":"1.0","App_iosLink":"","App_androidLink":"","Adstatus":"",)"
            R"("AppRemove":false,"isTestMode":false}})";

    qb::headless::HeadlessApp app;
};

}  // namespace quibrant::testing
