// The coin offers paid by a rewarded video: ten coins from the add-coin pop-up with the coin burst,
// fifty from the start screen's offer.
#include <gtest/gtest.h>

#include "rewards/CoinVFXHandler.hpp"
#include "rewards/OnlineFixture.hpp"
#include "shell/HomeHandler.hpp"

namespace quibrant::testing {
namespace {

// Plays the two video offers from button to wallet against the fake ad service. Each test boots
// with 7 coins, presses the offer's control, then earns or closes the ad and lets game time run
// before reading the wallet. The reward and the closing of the ad are separate steps, which lets
// the tests tell payment for watching from payment for merely closing.
class CoinOffers : public OnlineFixture {
protected:
    bool addCoinOpen() { return screenOpen(GuiHandler::instance->addCoinPopUp); }
};

TEST_F(CoinOffers, AnEarnedAddCoinVideoPaysTenOnceWithTheBurstAndCloses) {
    boot({{"totalCoins", 7}});
    act("GuiHandler", "HomeAddCoinClick");
    seconds(0.5);
    act("GuiHandler", "AddCoinWatchClick");
    ASSERT_EQ(adOnScreen(), "rewarded");
    EXPECT_EQ(wallet(), 7) << "nothing before the reward";
    earnReward();
    seconds(0.1);
    // The coins arrive while the ad is still on screen, so payment hangs on the reward and not on
    // the closing.
    EXPECT_EQ(wallet(), 7 + GuiHandler::kVideoCoins);
    EXPECT_GT(CoinVFXHandler::Instance->activeCoins(), 0);
    closeAd();
    // Long enough for the burst to finish and for a second payment, were the closing to cause one,
    // to show.
    seconds(3);
    EXPECT_EQ(wallet(), 7 + GuiHandler::kVideoCoins) << "paid once";
    EXPECT_FALSE(addCoinOpen());
    EXPECT_EQ(CoinVFXHandler::Instance->activeCoins(), 0);
}

TEST_F(CoinOffers, NoRewardPaysNothingAndThePopUpStays) {
    for (bool unavailable : {false, true}) {
        SCOPED_TRACE(unavailable ? "no video available" : "video closed early");
        boot({{"totalCoins", 7}}, unavailable);
        act("GuiHandler", "HomeAddCoinClick");
        act("GuiHandler", "AddCoinWatchClick");
        // Without a video there is no ad on screen, and closeAd would go through a null pointer.
        if (!unavailable) closeAd();
        seconds(2);
        EXPECT_EQ(wallet(), 7);
        EXPECT_TRUE(addCoinOpen());
        EXPECT_EQ(CoinVFXHandler::Instance->activeCoins(), 0);
    }
}

TEST_F(CoinOffers, TheStartScreensVideoGrantsTheHomeReward) {
    boot({{"totalCoins", 7}});
    act("HomeHandler", "ClickToWatchVideoForCoins");
    ASSERT_EQ(adOnScreen(), "rewarded");
    earnReward();
    closeAd();
    seconds(1.5);
    EXPECT_EQ(wallet(), 7 + HomeHandler::kRewardCoins);
    EXPECT_EQ(GameMaster::gameMaster->coinsHandler->coinValueHome->text, "57");
}

}  // namespace
}  // namespace quibrant::testing
