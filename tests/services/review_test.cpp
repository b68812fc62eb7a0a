// The rate-us prompt: the counter of breaks in play, the review flow at listed counts, the interstitial
// when the flow fails; and going home from a game as the break that asks.
#include <gtest/gtest.h>

#include "board/GameMaster.hpp"
#include "services/ServicesFixture.hpp"

namespace quibrant::testing {
namespace {

// Counts breaks in play and checks which of two things a break leads to, the review flow or an
// interstitial. Each test calls start first, which boots the app with the wanted review errors,
// sets the list of counts and empties the log. A test then triggers breaks, either directly on the
// review handler or by going home, and lets frames pass so that the flow can finish. Results are
// read from the stored counter, the fake review service and the log, which is used up by reading
// it.
class RateUs : public ServicesTest {
protected:
    void start(std::vector<int32_t> counts, int requestError = 0, int launchError = 0) {
        boot([=](qb::headless::FakeServices& f) {
            f.review.requestError = requestError;
            f.review.launchError = launchError;
        });
        seconds(2);
        ReviewHandler::inst->allRateInts = std::move(counts);
        takeLog();
    }
    int interstitialsShown() { return count(takeLog(), "Showing interstitial ad."); }
    void closeAd() {
        if (auto* ad = fakes().ads.onScreen()) ad->close();
        seconds(1.5);
    }
};

TEST_F(RateUs, TheReviewIsAskedExactlyAtTheListedBreaksAndTheCounterAlwaysGrows) {
    start({2, 4});
    std::vector<bool> asked;
    // The counter goes from 1 to 5 over the calls, so the list {2, 4} makes the second and fourth
    // return true.
    for (int i = 0; i < 5; ++i) {
        asked.push_back(ReviewHandler::inst->ShowRateUsPanel());
        // Without these frames the next listed break would stop a flow that is still waiting, and
        // the counts of requests and launches would no longer be 2.
        frames(4);  // each flow runs to its end
    }
    EXPECT_EQ(asked, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(qb::prefs().getInt("RateUsInt", -1), 5);
    EXPECT_EQ(fakes().review.requests, 2);
    EXPECT_EQ(fakes().review.launches, 2);
    EXPECT_EQ(interstitialsShown(), 0);
}

TEST_F(RateUs, WithNoListedCountEveryBreakShowsTheInterstitial) {
    start({});
    // The counter must grow even when no count is listed, so three breaks leave it at 3.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(ReviewHandler::inst->ShowRateUsPanel());
    EXPECT_EQ(qb::prefs().getInt("RateUsInt", -1), 3);
}

struct Failure {
    const char* name;
    int requestError, launchError;
    std::vector<std::string> errorLines;
};

class RateUsFailure : public RateUs, public ::testing::WithParamInterface<Failure> {};

TEST_P(RateUsFailure, AFailedFlowShowsOneInterstitialInstead) {
    const Failure& c = GetParam();
    // With 1 in the list the very first break starts the flow, and the error codes decide the step
    // at which it fails.
    start({1}, c.requestError, c.launchError);
    ASSERT_TRUE(ReviewHandler::inst->ShowRateUsPanel());
    frames(4);
    std::vector<std::string> log = takeLog();
    EXPECT_EQ(count(log, "Showing interstitial ad."), 1);
    std::vector<std::string> errorLines;
    for (const std::string& l : log)
        if (l.rfind("No error ", 0) == 0) errorLines.push_back(l);
    EXPECT_EQ(errorLines, c.errorLines);
}

// Both failures lead to one interstitial but differ in the log: a failed request writes no "No
// error" line, a failed launch writes one.
INSTANTIATE_TEST_SUITE_P(Flows, RateUsFailure,
                         ::testing::Values(Failure{"RequestFails", 2, 0, {}},
                                           Failure{"LaunchFails", 0, 2, {"No error ErrorRequestFailed"}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(RateUs, ASecondListedBreakStopsTheFlowStillWaiting) {
    start({1, 2});
    fakes().review.requestError = 2;  // each flow that gets its answer shows an interstitial
    ASSERT_TRUE(ReviewHandler::inst->ShowRateUsPanel());
    ASSERT_TRUE(ReviewHandler::inst->ShowRateUsPanel());  // same frame: the first has no answer yet
    frames(4);
    // Both breaks are listed and both requests would fail, so two flows left running would show
    // two interstitials. One shows that the first flow was stopped.
    EXPECT_EQ(interstitialsShown(), 1);
}

TEST_F(RateUs, GoingHomeAsksForTheReviewAtAListedBreakAndShowsTheInterstitialOtherwise) {
    // Only the second break is listed: the first trip home must show an ad, the second must launch
    // the review and show none.
    start({2});
    GameMaster::gameMaster->ClickToHome();
    frames(3);
    EXPECT_EQ(interstitialsShown(), 1);
    // Takes the ad off the screen and lets time pass, so that the second trip home starts without
    // one.
    closeAd();
    GameMaster::gameMaster->ClickToHome();
    frames(3);
    EXPECT_EQ(interstitialsShown(), 0);
    EXPECT_EQ(fakes().review.launches, 1);
    GameMaster::gameMaster->ClickToReStart();
    frames(3);
    EXPECT_EQ(interstitialsShown(), 0) << "a restart is no break for the prompt or an ad";
    // Two trips home make 2; the restart in between them and this check must not have raised the
    // counter.
    EXPECT_EQ(qb::prefs().getInt("RateUsInt", -1), 2);
}

}  // namespace
}  // namespace quibrant::testing
