// The ad manager's formats once a configuration is applied: frozen game time under full-screen ads, the
// rewarded callback contract, reloads, the return-from-background rule, the banner and the offline rule.
#include <gtest/gtest.h>

#include "platform/Engine.hpp"
#include "services/ServicesFixture.hpp"
#include "shell/NotificationHandler.hpp"

namespace quibrant::testing {
namespace {

using Format = qb::AdSdk::Format;

// Starts each test from the same point: configuration applied, full-screen formats loaded and the
// log empty. Tests switch on the fake's failures after this, so the ads already loaded stay usable
// and the failure meets the next load or open.
class AdsOnline : public ServicesTest {
protected:
    void SetUp() override {
        boot();
        seconds(2);  // configuration applied, the four loads done
        ASSERT_TRUE(ads().internetConnected);
        ASSERT_TRUE(ads().isLoaded(Format::Interstitial));
        ASSERT_TRUE(ads().isLoaded(Format::Rewarded));
        ASSERT_TRUE(ads().isLoaded(Format::AppOpen));
        takeLog();
    }
    // Needs a full-screen ad to be showing, because the pointer is dereferenced in either case.
    qb::headless::FakeAd& onScreen() {
        qb::headless::FakeAd* ad = fakes().ads.onScreen();
        EXPECT_NE(ad, nullptr);
        return *ad;
    }
};

TEST_F(AdsOnline, AnInterstitialStopsGameTimeUntilItClosesAndReloadsASecondLater) {
    ads().ShowInterstitialAd();
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Showing interstitial ad.",
                                                   "Interstitial ad full screen content opened.",
                                                   "Interstitial ad recorded an impression."}));
    EXPECT_EQ(ads().showingFormat(), "interstitial");
    // Read after the show call, when the time scale has already dropped. The seconds helper turns
    // its argument into a number of frames, so frames go on running while game time stays equal to
    // this value.
    const double before = qb::Time::time();
    seconds(3);
    EXPECT_EQ(qb::Time::time(), before) << "game time stands still under the ad";
    onScreen().click();
    onScreen().close();
    EXPECT_EQ(qb::Time::timeScale(), 1);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Interstitial ad was clicked.",
                                                   "Interstitial ad full screen content closed."}));
    // The two waits, 0.9 and then 0.2 seconds, lie on either side of the one-second reload delay.
    // A reload that came at once would fail the first check, and one that came much later the
    // second.
    seconds(0.9);
    EXPECT_TRUE(takeLog().empty());
    seconds(0.2);
    EXPECT_EQ(takeLog(), (std::vector<std::string>{"Loading the interstitial ad.",
                                                   "Interstitial ad loaded with response : house-ad"}));
    EXPECT_TRUE(ads().isLoaded(Format::Interstitial));
}

TEST_F(AdsOnline, AnInterstitialThatIsNotReadyLoadsAtOnceAndAFailedOpenGivesTimeBack) {
    fakes().ads.interstitialFails = true;
    ads().ShowInterstitialAd();  // spends the loaded one
    onScreen().close();
    seconds(1.5);  // its reload fails
    takeLog();
    // With nothing loaded, the request goes out in the same call instead of after the one-second
    // delay, so two frames are enough to see it fail.
    ads().ShowInterstitialAd();
    EXPECT_EQ(errors(),
              std::vector<std::string>{"Interstitial ad is not ready yet. Re request load interstitial Ad"});
    frames(2);
    EXPECT_EQ(errors(),
              std::vector<std::string>{"interstitial ad failed to load an ad with error : No fill."});

    fakes().ads.interstitialFails = false;
    ads().LoadInterstitialAd();
    frames(2);
    // Set once the load has finished, so there is an ad to show and only the opening fails.
    fakes().ads.openFails = true;
    ads().ShowInterstitialAd();
    // Time stops when the ad is asked for, before it is known whether it opens. The failure path
    // therefore has to put the scale back, or the game would stay frozen with no ad to close.
    EXPECT_EQ(qb::Time::timeScale(), 0);
    frames(2);
    EXPECT_EQ(qb::Time::timeScale(), 1);
    EXPECT_EQ(errors(), std::vector<std::string>{"Interstitial ad failed to open full screen content with "
                                                 "error : The ad could not be shown."});
    // Two seconds is twice the delay used after a close, so a scheduled reload would have shown up
    // by now.
    seconds(2);
    EXPECT_EQ(count(takeLog(), "Loading the interstitial ad."), 0) << "a failed open schedules no reload";
}

// Follows one ad through its three separate steps: the reward is earned, the dispatcher delivers
// it on the next frame, and the close gives game time back. The callback does not wait for the
// close.
TEST_F(AdsOnline, TheRewardArrivesOnTheMainThreadOnceAndOnlyWhenEarned) {
    std::vector<bool> answers;
    ads().ShowRewardedAd([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(qb::Time::timeScale(), 0);
    EXPECT_TRUE(answers.empty());
    std::string error;
    ASSERT_TRUE(onScreen().earn(error));
    EXPECT_TRUE(answers.empty()) << "handed to the dispatcher, not called from the SDK's event";
    frames(1);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(qb::Time::timeScale(), 0) << "the ad is still on screen";
    onScreen().close();
    // Extra frames after the close would let a second delivery through if the close also answered.
    frames(3);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(qb::Time::timeScale(), 1);
    seconds(1.1);
    EXPECT_TRUE(ads().isLoaded(Format::Rewarded)) << "reloaded a second after the close";
}

TEST_F(AdsOnline, ARewardedAdClosedEarlyOrFailingToOpenCallsNothing) {
    int calls = 0;
    ads().ShowRewardedAd([&](bool) { ++calls; });
    onScreen().close();
    // Waits for the reload so that the second call has an ad that can fail to open. Without one it
    // would take the not-available path, which answers false and would raise the count.
    seconds(1.5);
    fakes().ads.openFails = true;
    ads().ShowRewardedAd([&](bool) { ++calls; });
    frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(qb::Time::timeScale(), 1);
    EXPECT_EQ(errors(), std::vector<std::string>{"Rewarded ad failed to open full screen content with error "
                                                 ": The ad could not be shown."});
}

TEST_F(AdsOnline, NoRewardedAdAnswersFalseAtOnceWithTheToastAndOneReload) {
    // The ad loaded at start-up can still be shown; the flag makes its replacement fail, which
    // leaves the rewarded format empty for the calls below.
    fakes().ads.rewardedFails = true;
    ads().ShowRewardedAd([](bool) {});
    onScreen().close();
    seconds(1.5);  // the reload after the close fails
    takeLog();
    std::vector<bool> answers;
    ads().ShowRewardedAd([&](bool ok) { answers.push_back(ok); });
    // This answer skips the dispatcher: no frame has run since the call, unlike an earned reward,
    // which needs one.
    EXPECT_EQ(answers, std::vector<bool>{false}) << "before ShowRewardedAd returns";
    ads().ShowRewardedAd([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(NotificationHandler::Instance->text->text, "Rewarded video is not available!");
    seconds(1.5);
    EXPECT_EQ(count(takeLog(), "Loading the rewarded ad."), 1) << "two requests leave one pending reload";
}

// Two rules meet here. The first return of a run shows no ad, and neither does the first return
// after another full-screen ad, because the isShowingAd mark outlives that ad's close.
TEST_F(AdsOnline, ReturningFromTheBackgroundShowsTheAppOpenAdFromTheSecondReturnOn) {
    qb::Engine& e = qb::Engine::get();
    // A pause followed by its end is one trip to the background.
    e.reportPause(true);
    e.reportPause(false);
    EXPECT_EQ(ads().showingFormat(), "") << "the first return of the run shows nothing";
    e.reportPause(true);
    e.reportPause(false);
    EXPECT_EQ(ads().showingFormat(), "appOpen");
    EXPECT_EQ(qb::Time::timeScale(), 1) << "an app-open ad does not stop the game";
    onScreen().close();
    EXPECT_EQ(count(takeLog(), "App open ad full screen content closed."), 1);
    // The app-open ad has to be ready again before the next part, or its silent return could be
    // put down to a missing ad instead of the mark.
    seconds(1.1);
    EXPECT_TRUE(ads().isLoaded(Format::AppOpen));

    // After an interstitial, the next return shows nothing and clears the mark; the one after shows.
    ads().ShowInterstitialAd();
    onScreen().close();
    e.reportPause(true);
    e.reportPause(false);
    EXPECT_EQ(ads().showingFormat(), "");
    // The return that shows nothing is also the one that clears the mark, which lets the following
    // return show its ad.
    EXPECT_FALSE(ads().isShowingAd);
    e.reportPause(true);
    e.reportPause(false);
    EXPECT_EQ(ads().showingFormat(), "appOpen");
}

TEST_F(AdsOnline, AnAppOpenAdNotReadyLogsAndLoadsASecondLater) {
    ads().ShowAppOpenAd();
    onScreen().close();
    takeLog();
    ads().ShowAppOpenAd();
    EXPECT_EQ(errors(), std::vector<std::string>{"App open ad is not ready yet."});
    seconds(1.1);
    // The close and the failed show each schedule a load and neither replaces the other, unlike
    // the rewarded format, where repeated requests leave one pending.
    EXPECT_EQ(count(takeLog(), "Loading the app open ad."), 2) << "the close's load and this one";
}

TEST_F(AdsOnline, TheBannerIsMadeOnceAndShowsOrHides) {
    EXPECT_STREQ(ads().bannerState(), "shown");
    ads().HideBanner();
    EXPECT_STREQ(ads().bannerState(), "hidden");
    EXPECT_FALSE(fakes().ads.banner->visible);
    ads().ShowBanner();
    EXPECT_TRUE(fakes().ads.banner->visible);
    // Kept for the identity check below: a failed later load must neither replace nor drop the
    // view.
    auto first = fakes().ads.banner;
    fakes().ads.bannerFails = true;
    ads().LoadBannerAd();
    frames(2);
    EXPECT_EQ(fakes().ads.banner, first) << "later loads reuse the banner view";
    EXPECT_EQ(errors(), std::vector<std::string>{"Banner view failed to load an ad with error : No fill."});
}

TEST_F(ServicesTest, OfflineEveryLoadRestartsTheFetchAndShowsFindNothing) {
    Route down;
    down.kind = Route::Kind::ConnectionFails;
    boot([&](qb::headless::FakeServices& f) { f.http.route(kConfigPath, down); });
    seconds(1);
    ASSERT_FALSE(ads().internetConnected);
    // Counted after start-up, whose own requests would otherwise blur the difference taken below.
    const size_t before = fakes().http.requests.size();
    ads().ShowBanner();
    EXPECT_STREQ(ads().bannerState(), "none");
    ads().LoadInterstitialAd();
    ads().LoadRewardedAd();
    ads().LoadAppOpenAd();
    std::vector<bool> answers;
    ads().ShowRewardedAd([&](bool ok) { answers.push_back(ok); });
    ads().ShowInterstitialAd();
    frames(2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(fakes().ads.loadRequests.empty()) << "nothing reaches the ad SDK";
    // Six calls were made but five fetches are due within these two frames. Asking for a rewarded
    // ad when none is ready schedules its reload for later, so that one is not counted yet.
    EXPECT_EQ(fakes().http.requests.size(), before + 5) << "each load started a new fetch";
    EXPECT_EQ(ads().showingFormat(), "");
    EXPECT_EQ(qb::Time::timeScale(), 1);

    // Once the server answers, a later request brings the ads.
    fakes().http.respond(kConfigPath, {true, 200, configDocument(), ""});
    ads().FetchAdConfig();
    seconds(2);
    EXPECT_TRUE(ads().isLoaded(Format::Interstitial));
}

TEST_F(ServicesTest, ASecondAdManagerRemovesItselfButAppliesItsLogSwitch) {
    boot();
    frames(2);
    AdManager* first = AdManager::instance.get();
    qb::GameObject* obj = qb::createObject("SecondAds");
    // The object is inactive while the component is added, so isLogEnable is already false when
    // activation starts it. Otherwise it would start with the default.
    obj->setActive(false);
    auto* second = obj->addComponent<AdManager>();
    second->isLogEnable = false;
    obj->setActive(true);
    frames(1);
    EXPECT_EQ(AdManager::instance.get(), first);
    EXPECT_FALSE(qb::debug::enabled());
    EXPECT_EQ(qb::Engine::get().findObject("SecondAds"), nullptr);
    // The switch is global and outlives the test, so it is turned back on for tests that read the
    // log.
    qb::debug::setEnabled(true);
}

}  // namespace
}  // namespace quibrant::testing
