// The theme list: a fresh install, buying with coins, selecting an owned theme, unlocking by video,
// and what a theme changes on screen.
#include <gtest/gtest.h>

#include <string>

#include "board/GameMaster.hpp"
#include "platform/Prefs.hpp"
#include "rewards/CoinsHandler.hpp"
#include "scenes/ThemeValues.hpp"
#include "shell/ThemeFixture.hpp"
#include "shell/ThemeItem.hpp"

namespace quibrant::testing {
namespace {

namespace tv = theme_values;

// Helpers that look up live scene objects or the stored prefs at the moment of the call, so a
// reference from item() must not be kept across a new boot.
class Themes : public ThemeFixture {
protected:
    /// Opens the theme pop-up and lets its entries wake.
    void openList() {
        // item() searches only active entries, so the list has to be open before a test asks for
        // one.
        act("GuiHandler", "HomeThemeClick");
        seconds(1);
    }
    ThemeItem& item(int index) {
        // Matched by myIndex, so the order in which entries are listed does not matter.
        for (ThemeItem* t : ThemeItem::activeItems())
            if (t->myIndex == index) return *t;
        // ADD_FAILURE marks the test as failed but does not leave the function, which must still
        // return a reference. The first entry serves, so at least one must be active.
        ADD_FAILURE() << "no active theme entry " << index;
        return *ThemeItem::activeItems().front();
    }
    bool lockShown(int i) { return item(i).lockObj->activeSelf(); }
    bool selectShown(int i) { return item(i).selectObject->activeSelf(); }
    // Ownership of theme 3 is the pref "BG3". A missing key reads as 0, and only exactly 1 counts
    // as owned.
    bool stored(int i) { return qb::prefs().getInt("BG" + std::to_string(i), 0) == 1; }
    std::string background() { return gui().bgImage->sprite; }
    qb::Color panelColor() {
        // Also works while the pop-up is closed: the stored-theme test reads the colour without
        // opening the list.
        return gui().themePopUp->gameObject().find("Panel")->getComponent<qb::Image>()->color;
    }
    qb::Color themePanel(int i) { return qb::Color::rgb(tv::kThemes[static_cast<size_t>(i)].panel); }
};

TEST_F(Themes, AFreshInstallOwnsOnlyTheFirstThemeAndShowsIt) {
    boot({});
    EXPECT_EQ(background(), tv::kThemes[0].background);
    openList();
    ASSERT_EQ(ThemeItem::activeItems().size(), tv::kThemes.size());
    EXPECT_TRUE(stored(0));
    EXPECT_FALSE(lockShown(0));
    EXPECT_FALSE(selectShown(0));  // the current theme
    for (int i = 1; i < static_cast<int>(tv::kThemes.size()); ++i) {
        EXPECT_TRUE(lockShown(i)) << i;
        EXPECT_FALSE(stored(i)) << i;
    }
}

TEST_F(Themes, APriceIsPaidOnlyWhenTheWalletHoldsIt) {
    const int theme = 2;  // a coin theme
    const int32_t price = tv::kThemes[theme].price;
    // If the table changes and theme 2 becomes a video theme, the test stops here instead of
    // failing on coins further down.
    ASSERT_FALSE(tv::kThemes[theme].byVideo);
    struct Case {
        int32_t wallet;
        bool bought;
    };
    // The exact price leaves 0 coins, one coin less buys nothing, and price + 7 leaves 7. The
    // refused case follows a purchase and still expects the theme locked, so every boot has to
    // start from a fresh store.
    for (Case c : {Case{price, true}, Case{price - 1, false}, Case{price + 7, true}}) {
        SCOPED_TRACE(c.wallet);
        boot({{"totalCoins", c.wallet}});
        openList();
        item(theme).UnlockClick();
        seconds(0.1);
        EXPECT_EQ(stored(theme), c.bought);
        EXPECT_EQ(lockShown(theme), !c.bought);
        EXPECT_EQ(GlobalScript::currentTheme.get(), c.bought ? theme : 0);
        EXPECT_EQ(wallet(), c.bought ? c.wallet - price : c.wallet);
        // The counters show the wallet as it is now.
        EXPECT_EQ(GameMaster::gameMaster->coinsHandler->coinValueHome->text, std::to_string(wallet()));
        // A refused purchase opens the coin pop-up as well as showing the toast.
        EXPECT_EQ(open(gui().addCoinPopUp), !c.bought);
        if (!c.bought) {
            EXPECT_EQ(toast(), "Not enough coins!");
        }
        EXPECT_EQ(background(), tv::kThemes[c.bought ? theme : 0].background);
    }
}

TEST_F(Themes, SelectingAnOwnedThemeIsFreeAndMovesTheOverlays) {
    boot({{"totalCoins", 40}, {"BG1", 1}, {"BG3", 1}});
    openList();
    // The same UnlockClick buys a locked theme and selects an owned one; the unchanged 40 coins
    // and the absent ad show that the owned path was taken.
    item(1).UnlockClick();
    seconds(0.2);
    EXPECT_EQ(wallet(), 40);
    EXPECT_EQ(adOnScreen(), "");
    EXPECT_EQ(GlobalScript::currentTheme.get(), 1);
    // Owned entries other than the current one offer themselves; locked ones keep their lock.
    EXPECT_FALSE(selectShown(1));
    EXPECT_TRUE(selectShown(0));
    EXPECT_TRUE(selectShown(3));
    EXPECT_FALSE(lockShown(3));
    EXPECT_TRUE(lockShown(2));
    // The whole screen follows: the background and the panels.
    EXPECT_EQ(background(), tv::kThemes[1].background);
    EXPECT_EQ(panelColor(), themePanel(1));

    // No time passes between this click and the checks, so the overlays and the panel must change
    // within the call itself.
    item(0).UnlockClick();
    EXPECT_TRUE(selectShown(1));
    EXPECT_FALSE(selectShown(0));
    EXPECT_EQ(panelColor(), themePanel(0));
}

TEST_F(Themes, AVideoThemeUnlocksOnlyWhenTheRewardIsEarned) {
    const int theme = 3;
    ASSERT_TRUE(tv::kThemes[theme].byVideo);
    for (bool earn : {true, false}) {
        SCOPED_TRACE(earn);
        boot({{"totalCoins", 1000}});
        openList();
        item(theme).UnlockClick();
        seconds(0.5);
        // Must stop the test on failure, because onScreen() is dereferenced below.
        ASSERT_EQ(adOnScreen(), "rewarded");
        std::string error;
        if (earn) {
            // The reward is earned while the ad is still up. The second run skips this and only
            // closes the ad, which must unlock nothing.
            ASSERT_TRUE(app.fakes.ads.onScreen()->earn(error)) << error;
        }
        app.fakes.ads.onScreen()->close();
        seconds(1);
        EXPECT_EQ(stored(theme), earn);
        EXPECT_EQ(GlobalScript::currentTheme.get(), earn ? theme : 0);
        EXPECT_EQ(wallet(), 1000);  // a video theme costs no coins
        EXPECT_EQ(background(), tv::kThemes[earn ? theme : 0].background);
    }
}

TEST_F(Themes, WithNoVideoReadyAVideoThemeStaysLocked) {
    boot({}, true, true);
    openList();
    item(3).UnlockClick();
    seconds(0.5);
    EXPECT_EQ(adOnScreen(), "");
    EXPECT_EQ(toast(), "Rewarded video is not available!");
    EXPECT_FALSE(stored(3));
    EXPECT_TRUE(lockShown(3));
}

TEST_F(Themes, AStoredThemeThatNamesNoThemeShowsTheFirst) {
    // One value above the table and one below it, since a check of only one bound would let the
    // other index outside.
    for (int32_t stored : {99, -1}) {
        boot({{"Theme", stored}});
        EXPECT_EQ(background(), tv::kThemes[0].background) << stored;
        EXPECT_EQ(panelColor(), themePanel(0)) << stored;
    }
}

TEST_F(Themes, TheChangeThemeButtonOnlyAsksForAnInterstitial) {
    boot({{"totalCoins", 500}});
    // With 500 coins in the wallet and the first theme showing, a purchase or a theme change would
    // be visible in the checks below.
    ASSERT_TRUE(act("ThemeHandler", "ClickToChangeTheme"));
    seconds(0.2);
    EXPECT_EQ(adOnScreen(), "interstitial");
    EXPECT_EQ(GlobalScript::currentTheme.get(), 0);
    EXPECT_EQ(wallet(), 500);
}

}  // namespace
}  // namespace quibrant::testing
