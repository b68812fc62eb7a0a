// The pop-ups the start screen and the game open, the theme pop-up's pause, the coin burst and the
// start screen's coin reward, and the makers' testing keys.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/BoardFixture.hpp"
#include "platform/Time.hpp"
#include "rewards/CoinChange.hpp"
#include "rewards/CoinVFXHandler.hpp"
#include "shell/DeveloperKeys.hpp"
#include "shell/GlobalScript.hpp"
#include "shell/HomeHandler.hpp"

namespace quibrant::testing {
namespace {

class StartScreenOffers : public BoardFixture {
protected:
    GuiHandler& gui() { return *GuiHandler::instance; }
    CoinVFXHandler& vfx() { return *CoinVFXHandler::Instance; }
    std::string homeCoins() { return gm().coinsHandler->coinValueHome->text; }
    /// Plays of each clip since the last call.
    int played(const std::string& clip) {
        for (auto& e : qb::audio::drainEvents())
            if (e.kind == qb::AudioEvent::Kind::Play || e.kind == qb::AudioEvent::Kind::PlayOneShot)
                ++plays_[e.clip];
        return plays_[clip];
    }
    void forgetPlays() {
        qb::audio::drainEvents();
        plays_.clear();
    }

private:
    std::map<std::string, int> plays_;
};

TEST_F(StartScreenOffers, EachPopUpOpensAndClosesThroughItsActions) {
    struct Case {
        const char *open, *close;
        PopUpHandler* (*popUp)(GuiHandler&);
    } cases[] = {
            {"HomeSettingClick", "SettingCloseClick", [](GuiHandler& g) { return g.settingPopUp.get(); }},
            {"HomeAddCoinClick", "AddCoinCloseClick", [](GuiHandler& g) { return g.addCoinPopUp.get(); }},
            {"HomeThemeClick", "ThemeCloseClick", [](GuiHandler& g) { return g.themePopUp.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        act("GuiHandler", c.open);
        tick();
        EXPECT_TRUE(c.popUp(gui())->gameObject().activeInHierarchy());
        act("GuiHandler", c.close);
        wait(PopUpHandler::kCloseDelay + 0.05);
        EXPECT_FALSE(c.popUp(gui())->gameObject().activeSelf());
    }
}

// Only a game that the theme pop-up itself paused runs again when it closes.
TEST_F(StartScreenOffers, TheThemePopUpPausesARunningGameAndResumesOnlyThatOne) {
    struct Case {
        const char* from;
        GameState whileOpen, afterClose;
    } cases[] = {{"running", GameState::Pause, GameState::Running},
                 {"paused", GameState::Pause, GameState::Pause},
                 {"start screen", GameState::none, GameState::none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        boot();
        if (std::string(c.from) != "start screen") play();
        if (std::string(c.from) == "paused") act("GameMaster", "ClickToPause");
        act("GuiHandler", "HomeThemeClick");
        EXPECT_EQ(gm().gameState, c.whileOpen);
        act("GuiHandler", "ThemeCloseClick");
        EXPECT_EQ(gm().gameState, c.afterClose);
        // A second close has nothing left to resume.
        if (c.afterClose == GameState::Running) {
            act("GameMaster", "ClickToPause");
            act("GuiHandler", "ThemeCloseClick");
            EXPECT_EQ(gm().gameState, GameState::Pause);
        }
    }
}

// Game time stands still here, as under a full-screen ad: the coins wait, the labels refresh after
// half a second of real time all the same.
TEST_F(StartScreenOffers, ABurstShowsAtMostTenCoinsAndRefreshesTheLabelsAfterHalfASecondOfRealTime) {
    struct Case {
        int32_t asked, shown;
    } cases[] = {{25, 10}, {3, 3}, {0, 0}, {-4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        store.clear();
        boot();
        store.setInt("totalCoins", 42);  // written behind the labels' back
        qb::Time::setTimeScale(0);
        vfx().StartMoveCoin(c.asked);
        EXPECT_EQ(vfx().activeCoins(), c.shown);
        wait(CoinVFXHandler::kLabelDelay - 0.1);
        EXPECT_EQ(homeCoins(), "0");
        wait(0.15);
        EXPECT_EQ(homeCoins(), "42");
        qb::Time::setTimeScale(1);
        wait(2.7);  // the last coin has shrunk away
        EXPECT_EQ(vfx().activeCoins(), 0);
        EXPECT_EQ(vfx().endPoint->localScale.x, 1.0f) << "the counter's pulse ends where it began";
        EXPECT_EQ(GlobalScript::totalCoins, 42) << "a burst only shows coins";
    }
}

// The coins fly to the counter the player can see, and that one pulses: the start screen's on the
// start screen, the game's during a game (an add-coin video earned mid-game).
TEST_F(StartScreenOffers, ABurstFliesToTheCoinCounterOnScreenAndPulsesIt) {
    for (bool inGame : {false, true}) {
        SCOPED_TRACE(inGame ? "during a game" : "on the start screen");
        boot();
        if (inGame) play();
        qb::GameObject& home = *vfx().endPoint;
        qb::GameObject& game = *gm().coinsHandler->coinTargetPoint;
        qb::GameObject& shown = inGame ? game : home;
        qb::GameObject& hidden = inGame ? home : game;
        ASSERT_TRUE(shown.activeInHierarchy());
        ASSERT_FALSE(hidden.activeInHierarchy());
        vfx().StartMoveCoin(1);
        wait(CoinVFXHandler::kFlyDelay + CoinVFXHandler::kFlyTime + 0.01);  // the coin has arrived
        const qb::Vec3 coin = vfx().coinObjs[0]->worldPosition(), target = shown.worldPosition();
        EXPECT_NEAR(coin.x, target.x, 1e-3f);
        EXPECT_NEAR(coin.y, target.y, 1e-3f);
        EXPECT_GT(shown.localScale.x, 1.0f) << "the counter on screen pulses as the coin arrives";
        EXPECT_EQ(hidden.localScale.x, 1.0f);
        wait(1);
        EXPECT_EQ(shown.localScale.x, 1.0f) << "and settles back";
    }
}

TEST_F(StartScreenOffers, EachBurstCoinSoundsItsFlightAndArrivalUnderTheSoundSetting) {
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        boot();
        GlobalScript::getSound = sound;
        forgetPlays();
        vfx().StartMoveCoin(4);
        wait(0.45);
        EXPECT_EQ(played("coinMoveClip"), 0) << "the first flight begins at 0.5 s";
        wait(0.9);  // the last of four coins starts flying at 0.8 s
        EXPECT_EQ(played("coinMoveClip"), sound ? 4 : 0);
        EXPECT_EQ(played("coinCollectClip"), 0);
        wait(1.3);  // arrivals at 1.9 s to 2.5 s
        EXPECT_EQ(played("coinCollectClip"), sound ? 4 : 0);
    }
}

TEST_F(StartScreenOffers, SuccessAdsPaysFiftyAndRefreshesTheLabelsOnceWhenTheLastCoinLands) {
    int refreshes = 0;
    CoinChange::OnEvent.addListener([&] { ++refreshes; });
    HomeHandler::SuccessAds.invoke();
    EXPECT_EQ(GlobalScript::totalCoins, HomeHandler::kRewardCoins);
    wait(0.85);
    EXPECT_EQ(refreshes, 0) << "the fifth coin lands 0.9 s after the start";
    wait(0.1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(homeCoins(), std::to_string(HomeHandler::kRewardCoins));
    wait(1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(HomeHandler::Instance->ScreensCanvas->findDeep(HomeHandler::kCoinImage), nullptr)
            << "every flying coin is gone";

    // Only an enabled home handler hears it.
    HomeHandler::Instance->setEnabled(false);
    HomeHandler::SuccessAds.invoke();
    EXPECT_EQ(GlobalScript::totalCoins, HomeHandler::kRewardCoins);
    HomeHandler::Instance->setEnabled(true);
    HomeHandler::SuccessAds.invoke();
    EXPECT_EQ(GlobalScript::totalCoins, 2 * HomeHandler::kRewardCoins);
}

// A stray E in a shipped build must not end the game and drop its save; C only shows a burst.
TEST_F(StartScreenOffers, TheMakersKeysActOnlyWhenSwitchedOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "developer keys on" : "developer keys off");
        boot();
        setDeveloperKeys(on);
        store.setInt("totalCoins", 3);
        play();
        qb::input_feed::keyDown(qb::Key::C);
        tick();
        EXPECT_EQ(vfx().activeCoins(), on ? CoinVFXHandler::kMaxCoins : 0);
        EXPECT_EQ(GlobalScript::totalCoins, 3);
        qb::input_feed::keyDown(qb::Key::E);
        tick();
        EXPECT_EQ(gm().gameState, on ? GameState::GameOver : GameState::Running);
    }
}

}  // namespace
}  // namespace quibrant::testing
