/*
 * Checks the house-ad endpoints: which creative a unit gets, which events are counted and what the
 * stats show. The server is started before each test; fill() and event() send single requests, and
 * countsOf() reads the result back through the stats endpoint, so the tests see counts as a client
 * does. Turns and counts add up within a test, so the order of its requests matters.
 */
#include <gtest/gtest.h>

#include "OnlineFixture.hpp"

namespace qb::server {
namespace {

class AdNetworkTest : public test::OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        start();
    }

    // The unit goes into the query as given, so callers write percent escapes themselves.
    Response fill(const std::string& rawUnit) { return get("/api/ads/fill", {{"unit", rawUnit}}); }

    Response event(const std::string& unit, const std::string& creative, const std::string& kind) {
        return post("/api/ads/event",
                    nlohmann::json{{"unit", unit}, {"creative", creative}, {"kind", kind}}.dump());
    }

    nlohmann::json countsOf(const std::string& unit) {
        nlohmann::json stats = json(get("/api/ads/stats"));
        for (const nlohmann::json& entry : stats["units"])
            if (entry["unit"] == unit) return entry;
        // A unit that is not in the stats gives a JSON null, which compares unequal to the
        // expected counts.
        return nullptr;
    }
};

// The banner unit has two creatives that take turns: three fills give sunset, badges, sunset, so
// badges is next. HEAD shows badges without using up the turn, and filling another unit does not
// move it either, so the later GET still gets badges.
TEST_F(AdNetworkTest, FillsEachUnitInRotationWithTheWholeCreative) {
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        Response response = fill("house-banner-1");
        ASSERT_EQ(response.status, 200);
        nlohmann::json answer = json(response);
        EXPECT_EQ(answer["unit"], "house-banner-1");
        EXPECT_EQ(answer["format"], "banner");
        shown.push_back(answer["creative"]["id"]);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"sunset", "badges", "sunset"}));
    Request head;
    head.method = "HEAD";
    head.path = "/api/ads/fill";
    head.arguments = {{"unit", "house-banner-1"}};
    EXPECT_EQ(json(router->dispatch(head))["creative"]["id"], "badges");  // and the GET below too
    // Another unit keeps its own turn.
    EXPECT_EQ(json(fill("house-interstitial-1"))["creative"]["id"], "badges");

    // The whole object is compared, so an added or missing key fails; picture is null for this
    // creative, which has an image.
    nlohmann::json badges = json(fill("house-banner-1"))["creative"];
    EXPECT_EQ(badges, nlohmann::json({{"id", "badges"},
                                      {"title", "Badges"},
                                      {"text", "Collect them."},
                                      {"cta", "Play"},
                                      {"picture", nullptr},
                                      {"image", "/ads/img/badge.svg"},
                                      {"url", "https://example.org/badges"}}));
    // sunset is the opposite case: a picture name, no image, and a store link made absolute.
    nlohmann::json next = json(fill("house-banner-1"))["creative"];
    EXPECT_EQ(next["picture"], "theme-sunset");
    EXPECT_EQ(next["image"], nullptr);
    EXPECT_EQ(next["url"], "http://127.0.0.1:8080/store/apps/details?id=com.quibrant.game");
}

// 400 is for a request without a usable unit: none, empty, 65 characters long, a broken escape or
// a misspelt parameter. 404 is for a readable name that has nothing to show. With %00 the decoded
// name is one byte longer than house-banner-1, so it must not match that unit.
TEST_F(AdNetworkTest, RefusesOrFindsNoFill) {
    const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, int>> cases = {
            {{{"unit", "house-nothing"}}, 404},
            {{{"unit", "house-empty"}}, 404},  // a unit without creatives
            {{{"unit", "house-banner-1%00"}}, 404},
            {{{"unit", "house%20banner"}}, 404},
            {{}, 400},
            {{{"unit", ""}}, 400},
            {{{"unit", std::string(65, 'u')}}, 400},
            {{{"unit", "%zz"}}, 400},
            {{{"units", "house-banner-1"}}, 400},
    };
    for (const auto& [query, status] : cases) {
        Response response = get("/api/ads/fill", query);
        EXPECT_EQ(response.status, status) << testing::PrintToString(query);
        if (status == 404) {
            EXPECT_EQ(json(response), nlohmann::json({{"error", "no fill"}}));
        }
    }
    EXPECT_EQ(fill("house%2Dbanner%2D1").status, 200);  // escapes are decoded once
}

TEST_F(AdNetworkTest, EventsAreCheckedAndCountedPerUnit) {
    // The bad JSON lacks only its closing brace, and the last body is 74 + 1000 + 2 = 1076 bytes,
    // over the limit of 1024.
    const std::vector<std::pair<std::string, std::string>> refused = {
            {"bad kind", R"({"unit": "house-banner-1", "creative": "sunset", "kind": "view"})"},
            {"kind not a string", R"({"unit": "house-banner-1", "creative": "sunset", "kind": 1})"},
            {"unknown unit", R"({"unit": "house-other", "creative": "sunset", "kind": "click"})"},
            {"creative of another unit",
             R"({"unit": "house-interstitial-1", "creative": "sunset", "kind": "click"})"},
            {"missing creative", R"({"unit": "house-banner-1", "kind": "click"})"},
            {"not an object", R"(["house-banner-1", "sunset", "click"])"},
            {"bad JSON", R"({"unit": "house-banner-1", "creative": "sunset", "kind": "click")"},
            {"not UTF-8",
             "{\"unit\": \"house-banner-1\xff\", \"creative\": \"sunset\", \"kind\": \"click\"}"},
            {"empty", ""},
            {"over 1 KiB", R"({"unit": "house-banner-1", "creative": "sunset", "kind": "click", "pad": ")" +
                                   std::string(1000, 'p') + "\"}"},
    };
    for (const auto& [what, body] : refused) EXPECT_EQ(post("/api/ads/event", body).status, 400) << what;
    // None of the refused events may have been counted.
    EXPECT_EQ(countsOf("house-banner-1"),
              nlohmann::json(
                      {{"unit", "house-banner-1"}, {"format", "banner"}, {"impressions", 0}, {"clicks", 0}}));

    for (int i = 0; i < 3; ++i) EXPECT_EQ(event("house-banner-1", "sunset", "impression").status, 204);
    EXPECT_EQ(event("house-banner-1", "badges", "click").status, 204);
    EXPECT_EQ(event("house-interstitial-1", "badges", "impression").status, 204);
    // Counts are per unit, not per creative: three sunset impressions and one badges click meet in
    // one entry.
    nlohmann::json banner = countsOf("house-banner-1");
    EXPECT_EQ(banner["impressions"], 3);
    EXPECT_EQ(banner["clicks"], 1);
    EXPECT_EQ(countsOf("house-interstitial-1")["impressions"], 1);
    EXPECT_EQ(countsOf("house-empty")["impressions"], 0);  // every configured unit is listed

    // A unit whose id reads like SQL is bound as data: counted under its own name, nothing dropped.
    std::string sqlUnit = "x'); DROP TABLE ad_counts; --";
    EXPECT_EQ(event(sqlUnit, "sunset", "click").status, 204);
    EXPECT_EQ(countsOf(sqlUnit)["clicks"], 1);
    EXPECT_EQ(countsOf("house-banner-1")["impressions"], 3);
    // This id only begins like a real unit; as a whole it matches none, so it is refused and the
    // counts stay as they were.
    EXPECT_EQ(event("house-banner-1'; DELETE FROM ad_counts; --", "sunset", "click").status, 400);
    EXPECT_EQ(countsOf("house-banner-1")["clicks"], 1);
}

TEST_F(AdNetworkTest, CountsOutliveTheServer) {
    EXPECT_EQ(event("house-banner-1", "sunset", "click").status, 204);
    // Both are released before start() runs again, so the click read below can only come from what
    // was stored.
    store.reset();
    router.reset();
    start();
    EXPECT_EQ(countsOf("house-banner-1")["clicks"], 1);
}

}  // namespace
}  // namespace qb::server
