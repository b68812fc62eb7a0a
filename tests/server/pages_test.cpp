/*
 * Fetches the store page, its script and stylesheet, and the privacy page from a server started
 * before each test, and searches them for exact pieces of text. Because the pieces are literal, a
 * change of attribute order, quoting or wording in a page needs the same change here. Scripts are
 * compared as text and are not run.
 */
#include <gtest/gtest.h>

#include <regex>

#include "OnlineFixture.hpp"

namespace qb::server {
namespace {

// The server's Content-Security-Policy runs no inline script or style: every script must come from
// a file, and no element may carry a style attribute.
void expectNoInlineCode(const std::string& html) {
    // The lookahead stays inside the tag, since it cannot pass a closing bracket: a script tag
    // with a src attribute does not match, one without it does and fails the check.
    EXPECT_FALSE(std::regex_search(html, std::regex("<script(?![^>]*\\bsrc=)[^>]*>"))) << html;
    EXPECT_EQ(html.find("<style"), std::string::npos);
    EXPECT_EQ(html.find("style="), std::string::npos);
    EXPECT_EQ(html.find("onclick"), std::string::npos);
}

class PagesTest : public test::OnlineFixture {
protected:
    void SetUp() override {
        // The base class prepares its folder and objects first; start comes after it.
        OnlineFixture::SetUp();
        start();
    }
};

TEST_F(PagesTest, TheStorePageNamesTheAppAndItsServedVersionWithAnUpdateButton) {
    Response page = get("/store/apps/details", {{"id", "com.quibrant.game"}});
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.get("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<h1>Quibrant</h1>"), std::string::npos);
    // QB_APP_VERSION must be a string literal, because the compiler joins it with the literals on
    // either side.
    EXPECT_NE(page.body.find("<span id=\"version\">" QB_APP_VERSION "</span>"), std::string::npos);
    EXPECT_NE(page.body.find("<button id=\"update\" type=\"button\">UPDATE</button>"), std::string::npos);
    EXPECT_NE(page.body.find("<script src=\"/pages/store.js\" defer>"), std::string::npos);
    expectNoInlineCode(page.body);

    // The files are written while the server runs and the next request shows them, so no restart
    // is needed. The configured 2.5 takes the place of the built-in version, and the ampersand and
    // angle brackets in the name come out as entities.
    temp.write("config/ad-config.json", R"({"Data_AD": {"App_Version": "2.5"}})");
    temp.write("config/settings.json", R"({"appName": "Q & <A>"})");
    page = get("/store/apps/details", {{"id", "com.quibrant.game"}});
    EXPECT_NE(page.body.find("<span id=\"version\">2.5</span>"), std::string::npos);
    EXPECT_NE(page.body.find("<h1>Q &amp; &lt;A&gt;</h1>"), std::string::npos);

    // No id, the id of another app and a malformed percent code are all answered as not found.
    for (const auto& query : std::vector<std::vector<std::pair<std::string, std::string>>>{
                 {}, {{"id", "com.other.game"}}, {{"id", "%zz"}}})
        EXPECT_EQ(get("/store/apps/details", query).status, 404) << testing::PrintToString(query);
}

// RATE US leads here: beside UPDATE, one to five stars and an optional text, sent by the page's script
// to the reviews endpoint.
TEST_F(PagesTest, TheStorePageHasARatingOfOneToFiveStarsAndAnOptionalText) {
    Response page = get("/store/apps/details", {{"id", "com.quibrant.game"}});
    ASSERT_EQ(page.status, 200);
    const std::string& html = page.body;
    const size_t update = html.find("id=\"update\""), rate = html.find("<form id=\"rate\"");
    ASSERT_NE(rate, std::string::npos);
    // If UPDATE were missing, its position would be npos, the largest value, and this comparison
    // would fail as well.
    EXPECT_GT(rate, update) << "the rating follows UPDATE";
    // An input and its label are tied by id, star1 to star5, so a click on the label picks that
    // star.
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_NE(html.find("<input type=\"radio\" name=\"stars\" id=\"star" + n + "\" value=\"" + n + "\""),
                  std::string::npos)
                << n;
        EXPECT_NE(html.find("<label for=\"star" + n + "\""), std::string::npos) << n;
    }
    // Neither a zero rating nor a sixth star may be offered: the choice is exactly 1 to 5.
    EXPECT_EQ(html.find("value=\"0\""), std::string::npos);
    EXPECT_EQ(html.find("id=\"star6\""), std::string::npos);
    EXPECT_NE(html.find("<textarea id=\"review-text\" name=\"text\""), std::string::npos);
    EXPECT_EQ(html.find("<textarea id=\"review-text\" name=\"text\" required"), std::string::npos)
            << "the text is optional";
    EXPECT_NE(html.find("<button id=\"send\" type=\"submit\">"), std::string::npos);
    EXPECT_NE(html.find("<p id=\"rate-status\" role=\"status\">"), std::string::npos);
    expectNoInlineCode(html);

    const std::string script = get("/pages/store.js").body;
    // A radio button's value is text, so the script turns it into a number before sending it.
    for (const char* step : {"fetch(\"/api/reviews\"", "method: \"POST\"", "stars: Number(",
                             "text: ", "Thank you for your rating!"})
        EXPECT_NE(script.find(step), std::string::npos) << step;
}

TEST_F(PagesTest, TheUpdateScriptDropsTheWorkerAndCachesThenLoadsTheGame) {
    Response script = get("/pages/store.js");
    ASSERT_EQ(script.status, 200);
    EXPECT_EQ(script.get("Content-Type"), "text/javascript; charset=utf-8");
    // A service worker left registered, or its caches left in place, could go on serving the old
    // game after the update. location.replace also keeps the store page out of the browser's
    // history.
    for (const char* step : {"getRegistrations()", ".unregister()", "caches.keys()", "caches.delete(",
                             "location.replace(\"/\")"})
        EXPECT_NE(script.body.find(step), std::string::npos) << step;
    EXPECT_EQ(get("/pages/page.css").get("Content-Type"), "text/css; charset=utf-8");
}

TEST_F(PagesTest, ThePrivacyPageSaysWhatIsKeptWhere) {
    Response page = get("/privacy");
    ASSERT_EQ(page.status, 200);
    expectNoInlineCode(page.body);
    // Each phrase names something that is kept, or a promise about what is not. When the wording
    // of the page changes, this list changes with it.
    for (const char* kept : {"saved game", "best score", "coins", "badges", "free undos", "review", "theme",
                             "sound, music and vibration", "tutorial", "consent", "push identifier",
                             "how many times its ads were shown", "clicked", "stars and text",
                             "No IP addresses are stored", "the path without its query"})
        EXPECT_NE(page.body.find(kept), std::string::npos) << kept;
}

}  // namespace
}  // namespace qb::server
