// The game-over screen: the revive offer chosen at each opening, the revive paid by coins or earned by
// a video, and the break in play after a restart or a leave.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "board/GameData.hpp"
#include "platform/SceneWalk.hpp"
#include "platform/Screen.hpp"
#include "rewards/OnlineFixture.hpp"
#include "services/ReviewHandler.hpp"

namespace quibrant::testing {
namespace {

using Offer = GameOver::Offer;

class GameOverScreen : public OnlineFixture {};

TEST_F(GameOverScreen, FiftyCoinsBuyTheReviveAndTheNextOpeningOffersAVideo) {
    boot({{"totalCoins", GameOver::kRevivePrice}});
    reachGameOver();
    EXPECT_EQ(gameOver().offer(), Offer::Coin);
    EXPECT_EQ(gameOver().scoreText->text, "0");

    act("GameOver", "ClickToRevive");
    EXPECT_EQ(wallet(), 0);
    EXPECT_EQ(GameMaster::gameMaster->gameState, GameState::Running);
    EXPECT_EQ(gameOver().offer(), Offer::None) << "closing from the click on";
    seconds(0.6);
    EXPECT_FALSE(screenOpen(GuiHandler::instance->GameOverScreen));
    EXPECT_EQ(GameMaster::gameMaster->coinsHandler->coinValueGame->text, "0");
    EXPECT_EQ(adOnScreen(), "");

    // The wallet is now short: the offer is chosen again when the screen opens again.
    qb::input_feed::keyDown(qb::Key::E);
    seconds(GameMaster::kGameOverDelay + 0.6);
    EXPECT_EQ(gameOver().offer(), Offer::Video);
}

TEST_F(GameOverScreen, APressWhileTheScreenClosesChargesNothingMore) {
    boot({{"totalCoins", 3 * GameOver::kRevivePrice}});
    reachGameOver();
    act("GameOver", "ClickToRevive");
    act("GameOver", "ClickToRevive");
    seconds(0.2);
    act("GameOver", "ClickToRevive");
    EXPECT_EQ(wallet(), 2 * GameOver::kRevivePrice);
}

TEST_F(GameOverScreen, AnEarnedVideoRevivesWithoutTouchingTheWallet) {
    boot({{"totalCoins", GameOver::kRevivePrice - 1}});
    reachGameOver();
    EXPECT_EQ(gameOver().offer(), Offer::Video);
    act("GameOver", "ClickToRevive");
    ASSERT_EQ(adOnScreen(), "rewarded");
    earnReward();
    seconds(0.1);  // the reward reaches the game through the main-thread dispatcher
    closeAd();
    seconds(0.6);
    EXPECT_EQ(GameMaster::gameMaster->gameState, GameState::Running);
    EXPECT_FALSE(screenOpen(GuiHandler::instance->GameOverScreen));
    EXPECT_EQ(wallet(), GameOver::kRevivePrice - 1);
}

// A video closed before its reward, or none to show: no revive, and the screen stays for another try.
TEST_F(GameOverScreen, NoRewardNoRevive) {
    for (bool unavailable : {false, true}) {
        SCOPED_TRACE(unavailable ? "no video available" : "video closed early");
        boot({{"totalCoins", GameOver::kRevivePrice - 1}}, unavailable);
        reachGameOver();
        act("GameOver", "ClickToRevive");
        if (unavailable) {
            EXPECT_EQ(adOnScreen(), "");
            EXPECT_EQ(toast(), "Rewarded video is not available!");
        } else {
            ASSERT_EQ(adOnScreen(), "rewarded");
            closeAd();
        }
        seconds(1);
        EXPECT_EQ(GameMaster::gameMaster->gameState, GameState::GameOver);
        EXPECT_EQ(gameOver().offer(), Offer::Video);
        EXPECT_EQ(wallet(), GameOver::kRevivePrice - 1);
    }
}

// The rate-us counter counts every restart and leave; at a listed count the review starts instead of
// the interstitial.
TEST_F(GameOverScreen, RestartAndLeaveBringTheReviewAtAListedCountElseAnInterstitial) {
    struct Case {
        const char* action;
        bool reviewDue;
        bool home;
    } cases[] = {{"ClickToReStart", true, false},
                 {"ClickToReStart", false, false},
                 {"NoThanksClick", true, true},
                 {"NoThanksClick", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.reviewDue ? ", review due" : ", no review due"));
        boot({});
        const int32_t firstListed = ReviewHandler::inst->allRateInts.at(0);
        ReviewHandler::RateUsInt = c.reviewDue ? firstListed - 1 : firstListed;
        reachGameOver();
        act("GameOver", c.action);
        seconds(0.5);
        EXPECT_EQ(ReviewHandler::RateUsInt, (c.reviewDue ? firstListed : firstListed + 1));
        EXPECT_EQ(app.fakes.review.requests, c.reviewDue ? 1 : 0);
        EXPECT_EQ(adOnScreen(), c.reviewDue ? "" : "interstitial");
        if (!adOnScreen().empty()) closeAd();
        seconds(0.5);
        EXPECT_EQ(GuiHandler::instance->StartScreen->activeSelf(), c.home);
        EXPECT_EQ(GameMaster::gameMaster->gameState, c.home ? GameState::none : GameState::Running);
        EXPECT_TRUE(GameData::Instance().blockValue.empty() || !c.home) << "no game to continue at home";
    }
}

// The centre on screen of the first active object of that name, as a finger would find it.
qb::Vec2 screenCentreOf(const std::string& name) {
    std::optional<qb::Vec2> at;
    qb::scene_walk::walk(
            [&](qb::GameObject& obj, const qb::scene_walk::Context& ctx, const qb::scene_walk::Elements&) {
                if (at || obj.name != name) return;
                const qb::Vec2 w = ctx.matrix.apply({0, 0});
                at = qb::camera::worldToScreen({w.x, w.y, 0});
            });
    EXPECT_TRUE(at) << name << " is not on screen";
    return at.value_or(qb::Vec2{-1, -1});
}

// After a paid revive the screen takes half a second to close; a tap on its other buttons meanwhile
// must not throw the revived game (and its price) away.
TEST_F(GameOverScreen, ItsButtonsTakeNoTapWhileTheScreenClosesAfterARevive) {
    for (const char* button : {"NewGameButton", "NoThanksButton", "ReviveCoinButton"}) {
        SCOPED_TRACE(button);
        boot({{"totalCoins", 2 * GameOver::kRevivePrice}});
        reachGameOver();
        const qb::Vec2 at = screenCentreOf(button);
        ASSERT_TRUE(qb::input::interactableAt(at)) << "open, the button takes a tap";
        act("GameOver", "ClickToRevive");
        seconds(0.1);
        EXPECT_FALSE(qb::input::interactableAt(at));
        qb::input_feed::touchDown(0, at);
        app.frame();
        qb::input_feed::touchUp(0, at);
        seconds(0.1);
        // The control actions, as the driver calls them, are refused the same way.
        act("GameOver", "ClickToReStart");
        act("GameOver", "NoThanksClick");
        seconds(0.6);
        EXPECT_EQ(GameMaster::gameMaster->gameState, GameState::Running);
        EXPECT_FALSE(GuiHandler::instance->StartScreen->activeSelf());
        EXPECT_FALSE(screenOpen(GuiHandler::instance->GameOverScreen));
        EXPECT_EQ(wallet(), GameOver::kRevivePrice);
        EXPECT_EQ(adOnScreen(), "");
    }
}

}  // namespace
}  // namespace quibrant::testing
