/*
 * Posts reviews and push registrations to a running server over its API, then reads the store
 * directly to see what was kept. The fixture starts the server for each test, and the exact counts
 * rely on the store being empty at that point. Refused input must answer 400 and leave nothing
 * behind, while accepted input must come back from the store in the order it was sent.
 */
#include "Reviews.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "OnlineFixture.hpp"

namespace qb::server {
namespace {

class ReviewsTest : public test::OnlineFixture {
protected:
    void SetUp() override {
        // The base fixture has to be set up before start().
        OnlineFixture::SetUp();
        start();
    }

    std::vector<StoredReview> stored() {
        std::optional<std::vector<StoredReview>> reviews = store->reviews();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed read is reported and then looks like an empty list.
        EXPECT_TRUE(reviews);
        return reviews.value_or(std::vector<StoredReview>{});
    }
};

TEST_F(ReviewsTest, RefusesAnythingButWholeStarsFromOneToFive) {
    // The type counts as well as the value: 3.0 is refused although it equals 3. 4294967299 is
    // 2^32 + 3 and would pass as 3 if it were narrowed to 32 bits before the range check.
    const std::vector<std::string> refused = {
            R"({"stars": 0})",
            R"({"stars": 6})",
            R"({"stars": -1})",
            R"({"stars": "3"})",
            R"({"stars": 3.0})",
            R"({"stars": 3.5})",
            R"({"stars": true})",
            R"({"stars": null})",
            R"({"text": "no stars"})",
            R"({"stars": 3, "text": 7})",
            R"({"stars": 3, "text": "a\u0000b"})",
            R"([3])",
            R"({"stars": 3)",
            "",
            R"({"stars": 4294967299})",
            R"({"stars": 3, "text": ")" + std::string(4100, 'a') + "\"}",  // body over 4 KiB
    };
    for (const std::string& body : refused)
        EXPECT_EQ(post("/api/reviews", body).status, 400) << body.substr(0, 60);
    EXPECT_TRUE(stored().empty());

    for (int stars : {1, 5}) {
        Response response = post("/api/reviews", nlohmann::json{{"stars", stars}}.dump());
        EXPECT_EQ(response.status, 201);
        EXPECT_EQ(json(response), nlohmann::json({{"ok", true}}));
    }
    std::vector<StoredReview> reviews = stored();
    // Fatal on a wrong count, since the lines below index into the list.
    ASSERT_EQ(reviews.size(), 2u);
    EXPECT_EQ(reviews[0].stars, 1);
    EXPECT_EQ(reviews[1].stars, 5);
    EXPECT_EQ(reviews[1].text, "");
}

TEST_F(ReviewsTest, StoresTextAsDataAndCutsItAtFiveHundredCharacters) {
    const std::string sql = "Great'); DROP TABLE reviews; --";
    const std::string accented = std::string(499, 'a') + "\xc3\xa9\xc3\xa9";  // 501 characters, 503 bytes
    const std::string emoji = "\xf0\x9f\x98\x80";
    std::string emojis;
    for (int i = 0; i < 600; ++i) emojis += emoji;  // 2400 bytes; the JSON escapes below still fit 4 KiB
    // The limit counts characters, not bytes: accented keeps 499 letters and one two-byte
    // character, 501 bytes in all, and emojis keeps 500 times 4, or 2000 bytes. Text that is too
    // long is cut and still answered with 201. The SQL comes first, so the later rows also show
    // that the table survived it.
    const std::vector<std::pair<std::string, std::string>> cases = {
            {sql, sql},
            {std::string(500, 'b'), std::string(500, 'b')},
            {accented, std::string(499, 'a') + "\xc3\xa9"},
            {emojis, emojis.substr(0, 500 * emoji.size())},
            {"line\nbreak\ttab \"quoted\" \\ <b>", "line\nbreak\ttab \"quoted\" \\ <b>"},
    };
    for (const auto& [text, kept] : cases)
        EXPECT_EQ(post("/api/reviews", nlohmann::json{{"stars", 4}, {"text", text}}.dump()).status, 201);
    std::vector<StoredReview> reviews = stored();
    ASSERT_EQ(reviews.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(reviews[i].text, cases[i].second) << i;
}

TEST_F(ReviewsTest, PushRegistrationHandsOutANewIdentifierPerRegistration) {
    const std::regex format("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // A set, so that an identifier handed out twice would leave one entry and fail the size check.
    std::set<std::string> ids;
    for (const char* body :
         {R"({"service": "house-push"})", R"({"service": "house-push", "token": "t-1"})"}) {
        Response response = post("/api/push/register", body);
        ASSERT_EQ(response.status, 200) << body;
        std::string id = json(response)["id"];
        EXPECT_TRUE(std::regex_match(id, format)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 2u);
    std::optional<std::vector<std::string>> registered = store->pushRegistrations();
    ASSERT_TRUE(registered);
    EXPECT_EQ(std::set<std::string>(registered->begin(), registered->end()), ids);

    for (const char* body : {R"({})", R"({"service": "other-push"})", R"({"service": 1})",
                             R"({"service": "house-push", "token": 5})", R"("house-push")"})
        EXPECT_EQ(post("/api/push/register", body).status, 400) << body;
    // Counts the stored rows themselves, which also rules out duplicates that the comparison of
    // sets above would hide.
    EXPECT_EQ(store->pushRegistrations()->size(), 2u);
}

}  // namespace
}  // namespace qb::server
