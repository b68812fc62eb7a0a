// Fetching and applying the remote ad configuration: what every kind of bad answer logs and leaves
// behind, the version compare (dotted numbers) with the forced-update screen, test mode, and one fetch at a
// time.
#include <gtest/gtest.h>

#include "services/AdConfig.hpp"
#include "services/ServerData.hpp"
#include "services/ServicesFixture.hpp"
#include "shell/GlobalScript.hpp"

namespace quibrant::testing {
namespace {

using Route = qb::headless::FakeHttp::Route;

// Feeds the app one prepared server answer at a time and checks the state that the ad manager ends
// up in. The two small builders make a route that answers and one that fails in transport; boot's
// setup callback installs the route, and simulated time then lets the fetch run. Parameter tables
// cover the bad answers and the version pairs, while single tests cover reloads, test mode and
// overlapping fetches. The error log serves as a trace of how far the handling of an answer got.
Route answer(int status, std::string body) {
    Route r;
    r.status = status;
    r.body = std::move(body);
    return r;
}
Route failing(Route::Kind kind) {
    Route r;
    r.kind = kind;
    return r;
}

// What the error log holds after the fetched body, for each way a fetch can go wrong.
enum class Lines { None, BodyOnly, BodyNull, BodyException, BodyNotNullException };

// One row of the bad answer table: what the server does, which log pattern must follow, and
// whether the ids from the answer were already taken over when the failure came.
struct BadAnswer {
    const char* name;
    Route route;
    Lines lines;
    bool idsReplaced;  // values copied before the failure keep them
};

class BadConfig : public ServicesTest, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(BadConfig, TakesTheFailurePathWithItsOwnLinesAndTheGamePlaysOn) {
    const BadAnswer& c = GetParam();
    // The route is installed in boot's setup callback, so that the fetch made at start already
    // meets the bad answer.
    boot([&](qb::headless::FakeServices& f) { f.http.route(kConfigPath, c.route); });
    seconds(12);  // past the request's time-out
    const std::vector<std::string> log = errors();
    const std::string& body = c.route.body;
    switch (c.lines) {
        case Lines::None:
            EXPECT_TRUE(log.empty()) << log.front();
            break;
        case Lines::BodyOnly:
            EXPECT_EQ(log, std::vector<std::string>{body});
            break;
        case Lines::BodyNull:
            EXPECT_EQ(log, (std::vector<std::string>{body, "ad data is null"}));
            break;
        case Lines::BodyException:
        case Lines::BodyNotNullException: {
            // Index of the exception line. Without the "not null" line the log is body, exception,
            // text, so it is 1 and the log has 3 lines; with that line in between it is 2 and the
            // log has 4.
            const size_t at = c.lines == Lines::BodyNotNullException ? 2 : 1;
            ASSERT_EQ(log.size(), at + 2) << ::testing::PrintToString(log);
            EXPECT_EQ(log[0], body);
            if (at == 2) {
                EXPECT_EQ(log[1], "ad data is not null");
            }
            const std::string prefix = "exception : ";
            // This has to be an ASSERT: substr below throws when the line is shorter than the
            // prefix, so the test must stop here if the prefix is absent.
            ASSERT_EQ(log[at].rfind(prefix, 0), 0u) << log[at];
            EXPECT_GT(log[at].size(), prefix.size()) << "the failure's text follows";
            // The failure's text is logged twice, first behind the prefix and then alone on the
            // next line.
            EXPECT_EQ(log[at + 1], log[at].substr(prefix.size()));
            break;
        }
    }
    AdManager& m = ads();
    // Whatever went wrong, the app must count as offline and show no update screen, even where a
    // version was part of the answer.
    EXPECT_FALSE(m.internetConnected);
    EXPECT_FALSE(m.forceUpdateScreen->activeSelf());
    EXPECT_EQ(fakes().ads.initializations, 0) << "no ad SDK start, so no ads";
    EXPECT_TRUE(fakes().ads.loadRequests.empty());
    // Shows how far the copying got: "inter-7" comes from the fetched document, while the house id
    // is the value held before any answer was applied.
    EXPECT_EQ(m.interstitialID, c.idsReplaced ? "inter-7" : "house-interstitial-1");
    EXPECT_EQ(m.appLink_android, c.idsReplaced ? "https://store.test/android" : "");

    // The game goes on: a new game starts and its clock runs.
    GlobalScript::ClickToRestart(false);
    frames(3);
    EXPECT_EQ(qb::Time::timeScale(), 1);
}

// Half of a valid document leaves its outer brace open, so it starts like good JSON and fails in
// the parser.
std::string truncated() {
    std::string doc = configDocument();
    return doc.substr(0, doc.size() / 2);
}

// The rows follow the stages of handling an answer. Transport failures, the 503 and the oversized
// body log nothing at all, even though the 503 carries a valid document. Bad JSON, a wrong shape
// or a wrong type logs the body and an exception and leaves the old ids. A version that can't be
// read fails last, after "ad data is not null" and after the ids have been replaced.
INSTANTIATE_TEST_SUITE_P(
        Answers, BadConfig,
        ::testing::Values(
                BadAnswer{"Hang", failing(Route::Kind::TimesOut), Lines::None, false},
                BadAnswer{"Reset", failing(Route::Kind::ConnectionFails), Lines::None, false},
                BadAnswer{"ServerError", answer(503, configDocument()), Lines::None, false},
                BadAnswer{"TenMegabytes", answer(200, std::string(10 * 1024 * 1024, 'x')), Lines::None,
                          false},
                BadAnswer{"EmptyBody", answer(200, ""), Lines::BodyOnly, false},
                BadAnswer{"TruncatedBody", answer(200, truncated()), Lines::BodyException, false},
                BadAnswer{"InvalidJson", answer(200, "{Data_AD: nope}"), Lines::BodyException, false},
                BadAnswer{"NullDocument", answer(200, "null"), Lines::BodyNull, false},
                BadAnswer{"NotAnObject", answer(200, "[1,2]"), Lines::BodyException, false},
                BadAnswer{"MissingDataAD", answer(200, R"({"Data":{}})"), Lines::BodyException, false},
                BadAnswer{"DataADNotARecord", answer(200, R"({"Data_AD":"x"})"), Lines::BodyException, false},
                BadAnswer{"IdOfWrongType", answer(200, configDocument({{"AM_Banner_Id", 5}})),
                          Lines::BodyException, false},
                BadAnswer{"FlagOfWrongType", answer(200, configDocument({{"isTestMode", "yes"}})),
                          Lines::BodyException, false},
                BadAnswer{"DoubledDotVersion", answer(200, configDocument({{"App_Version", "1..1"}})),
                          Lines::BodyNotNullException, true},
                BadAnswer{"DecimalCommaVersion", answer(200, configDocument({{"App_Version", "1,5"}})),
                          Lines::BodyNotNullException, true},
                BadAnswer{"WordVersion", answer(200, configDocument({{"App_Version", "latest"}})),
                          Lines::BodyNotNullException, true},
                BadAnswer{
                        "AbsentVersion",
                        answer(200,
                               R"({"Data_AD":{"AM_Interstitial_Id":"inter-7","App_androidLink":"https://store.test/android"}})"),
                        Lines::BodyNotNullException, true}),
        [](const ::testing::TestParamInfo<BadAnswer>& i) { return std::string(i.param.name); });

// Leading zeros and a number of thirty digits are accepted. Among the refused texts are "1e3",
// "0x1p3", "inf", " 1.0" and "-1", which a general conversion such as strtod would take, so the
// parser can't simply be swapped for one.
TEST(Version, ReadsNumbersSeparatedBySingleDotsOnly) {
    const char* const accepted[] = {
            "1", "1.0", "1.10", "2.0.3", "0", "007.1", "123456789012345678901234567890"};
    for (const char* text : accepted) EXPECT_TRUE(parseVersion(text)) << '"' << text << '"';
    const char* const refused[] = {"",    ".",    ".5",   "3.", "1..0", "1.0.", "v1",  "1e3",   "0x1p3",
                                   "inf", " 1.0", "1.0 ", "-1", "+1",   "1,5",  "1.a", "1-beta"};
    for (const char* text : refused) EXPECT_FALSE(parseVersion(text)) << '"' << text << '"';
}

TEST(Version, ComparesNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        int order;  // the sign of compareVersions(a, b)
    };
    // Parts are compared from left to right as numbers, and absent parts count as 0: 1.10 beats
    // 1.9 because 10 > 9, 1 equals 1.0.0, and 1.2 is below 1.2.1 because 0 < 1.
    const Case cases[] = {
            {"1.10", "1.9", 1},
            {"1.9", "1.10", -1},
            {"1.0", "1.00", 0},
            {"1.0", "1", 0},
            {"1", "1.0.0", 0},
            {"2", "1.99", 1},
            {"1.0.1", "1.0", 1},
            {"1.2", "1.2.1", -1},
            {"01.5", "1.5", 0},
            {"0.9", "1.0", -1},
            {"10", "9", 1},
            {"1.2.3", "1.2.3", 0},
            // Longer than any integer type: still read as numbers, not wrapped.
            {"1.99999999999999999999", "1.100000000000000000000", -1},
    };
    // Reduces a result to -1, 0 or 1, so the table fixes just the sign of compareVersions and not
    // its size.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        std::optional<Version> a = parseVersion(c.a), b = parseVersion(c.b);
        // Both optionals are dereferenced below, so a text that fails to parse has to end the test
        // here.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(sign(compareVersions(*a, *b)), c.order);
        // Swapping the arguments must flip the sign, which catches a comparison that is right in
        // one direction only.
        EXPECT_EQ(sign(compareVersions(*b, *a)), -c.order);
    }
}

struct VersionCase {
    const char* remote;
    const char* running;
    bool forced;
};

class VersionCompare : public ServicesTest, public ::testing::WithParamInterface<VersionCase> {};

// The remote version travels in the fetched document and the running one is handed to boot. With
// remote 1.1 and running 1.0 the update screen is up, the ad SDK is never started and no
// interstitial is loaded. With remote 0.9 the screen stays away, the SDK starts once and an
// interstitial is ready.
TEST_P(VersionCompare, ANewerVersionHoldsTheGameAndLoadsNoAd) {
    const VersionCase& c = GetParam();
    boot(
            [&](qb::headless::FakeServices& f) {
                f.http.respond(kConfigPath, {true, 200, configDocument({{"App_Version", c.remote}}), ""});
            },
            c.running);
    seconds(3);
    AdManager& m = ads();
    // A forced update still counts as a successful fetch, so the app is online in both outcomes
    // and the "not null" line below is logged once either way.
    EXPECT_TRUE(m.internetConnected);
    EXPECT_EQ(m.forceUpdateScreen->activeInHierarchy(), c.forced);
    EXPECT_EQ(fakes().ads.initializations, c.forced ? 0 : 1);
    EXPECT_EQ(m.isLoaded(qb::AdSdk::Format::Interstitial), !c.forced);
    EXPECT_EQ(count(errors(), "ad data is not null"), 1);
}

// An equal or older remote version must not force an update, and that includes equal versions
// written differently, such as 1.00 and 1.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCompare,
                         ::testing::Values(VersionCase{"1.0", "1.0", false}, VersionCase{"1.1", "1.0", true},
                                           VersionCase{"2", "1.0", true}, VersionCase{"0.9", "1.0", false},
                                           // Dotted numbers: 1.10 is newer than 1.9, 1.00 is 1.
                                           VersionCase{"1.10", "1.9", true},
                                           VersionCase{"1.9", "1.10", false}, VersionCase{"1.00", "1", false},
                                           VersionCase{"1.0.1", "1.0", true}));

TEST_F(ServicesTest, TheForcedUpdateScreenStaysAcrossReloadsAndItsButtonOpensTheStorePage) {
    boot([](qb::headless::FakeServices& f) {
        f.http.respond(kConfigPath, {true, 200, configDocument({{"App_Version", "9.0"}}), ""});
    });
    seconds(1);
    ASSERT_TRUE(ads().forceUpdateScreen->activeInHierarchy());
    // The restart and the frames after it put the screen through a reload. The manager is asked
    // for again afterwards, so the check is made on the state after the reload.
    GlobalScript::ClickToRestart(true);
    frames(5);
    EXPECT_TRUE(ads().forceUpdateScreen->activeInHierarchy()) << "nothing takes the screen away";
    ads().ForceUpdateButtonClick();
    EXPECT_EQ(fakes().openedUrls,
              std::vector<std::string>{"http://localhost:8080/store/apps/details?id=com.quibrant.game"});
}

TEST_F(ServicesTest, ARunningVersionThatIsNoNumberFailsEveryFetch) {
    // The setup callback is empty, so the failure comes from the running version alone: "1.0-beta"
    // holds letters, which parseVersion refuses, and there is nothing to compare the remote
    // version with.
    boot({}, "1.0-beta");
    seconds(1);
    EXPECT_FALSE(ads().internetConnected);
    EXPECT_EQ(fakes().ads.initializations, 0);
}

TEST_F(ServicesTest, TestModeSwapsInTheHouseNetworksSampleUnits) {
    boot([](qb::headless::FakeServices& f) {
        f.http.respond(kConfigPath, {true, 200, configDocument({{"isTestMode", true}}), ""});
    });
    seconds(3);
    AdManager& m = ads();
    EXPECT_TRUE(m.isTestMode);
    EXPECT_EQ(m.interstitialID, "house-test-interstitial");
    EXPECT_EQ(m.bannerID, "house-test-banner");
    EXPECT_EQ(m.rewardedVideoID, "house-test-rewarded");
    EXPECT_EQ(m.appOpenID, "house-test-appopen");
    // The fields above show what the manager holds; this and the loop below check the units that
    // reached the ad SDK, where no unit from outside the test set may turn up.
    EXPECT_EQ(fakes().ads.bannerUnit, "house-test-banner");
    for (auto& [format, unit] : fakes().ads.loadRequests) EXPECT_EQ(unit.rfind("house-test-", 0), 0u) << unit;
}

TEST_F(ServicesTest, ASecondFetchStopsTheOneUnderWayAndALaterFailureMarksTheAppOffline) {
    boot([](qb::headless::FakeServices& f) {
        f.http.respond(kConfigPath, {true, 200, configDocument(), ""}, 5);
    });
    frames(2);  // the first fetch is on its way
    // Two more fetches in the same frame, while the one from the start is still waiting. Each must
    // stop the one before it: if all three applied their answers, the "not null" line would be
    // counted three times.
    ads().FetchAdConfig();
    ads().FetchAdConfig();
    seconds(1);
    EXPECT_EQ(count(errors(), "ad data is not null"), 1) << "only the last fetch applies its answer";
    EXPECT_TRUE(ads().internetConnected);

    // Replaces the good answer with a failing connection in the running app. The failure may
    // change the online flag, but not the ids already applied.
    fakes().http.route(kConfigPath, failing(Route::Kind::ConnectionFails));
    ads().FetchAdConfig();
    frames(3);
    EXPECT_FALSE(ads().internetConnected);
    EXPECT_EQ(ads().interstitialID, "inter-7") << "the earlier success's ids stay";
}

TEST_F(ServicesTest, ServerDataLogsItsAnswerOrItsFailureAndAsksAgainOnDemand) {
    boot();
    frames(3);
    // Searches the app's log directly by level and exact text, without consuming it, so the log
    // has to be cleared by hand between the two checks.
    auto loggedError = [&](const std::string& text) {
        return std::any_of(app.log.begin(), app.log.end(),
                           [&](const auto& l) { return l.level == qb::LogLevel::Error && l.text == text; });
    };
    EXPECT_TRUE(loggedError(kAppDataBody));
    // Removes the lines from the start, so that the connection error looked for next must come
    // from the request made below.
    app.log.clear();
    fakes().http.route("/api/app-data", failing(Route::Kind::ConnectionFails));
    ServerData::inst->sendAppReqest();
    frames(3);
    EXPECT_TRUE(loggedError("Cannot connect to destination host"));
    // The request list is not cleared on the way, so 2 stands for the request made at start plus
    // the one asked for here.
    EXPECT_EQ(std::count(fakes().http.requests.begin(), fakes().http.requests.end(),
                         "http://localhost:8080/api/app-data"),
              2);
}

}  // namespace
}  // namespace quibrant::testing
