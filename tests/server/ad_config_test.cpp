/*
 * Checks the configuration the server reads from its folder and the documents it serves from it.
 * The AdConfigTest cases put files into the fixture's temp folder, call start() and send requests;
 * several rewrite a file afterwards to see that the next request picks it up. The link tests also
 * vary the Host or the public URL. The OnlineConfigOpen cases call OnlineConfig::open() directly,
 * with input it must refuse and with the repository's defaults.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AdConfig.hpp"
#include "OnlineFixture.hpp"

namespace qb::server {
namespace {

using test::OnlineFixture;

class AdConfigTest : public OnlineFixture {};

// The file has two keys and the document still carries all eleven: the absent interstitial id
// comes out empty, AppRemove as false, and the version and store links are filled in by the
// server.
TEST_F(AdConfigTest, ServesTheRecordInDeclarationOrderWithTheBuildsVersionAndStoreLinks) {
    temp.write("config/ad-config.json",
               R"({"Data_AD": {"AM_Banner_Id": "house-banner-1", "isTestMode": true}})");
    start();
    Response response = get("/api/ad-config");
    ASSERT_EQ(response.status, 200);
    EXPECT_EQ(response.get("Cache-Control"), "no-store");
    // ordered_json keeps the keys as they stand in the body; plain nlohmann::json sorts them, and
    // the order check below would prove nothing.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(response.body);
    ASSERT_TRUE(document["Data_AD"].is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : document["Data_AD"].items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"AM_App_ID", "AM_Banner_Id", "AM_Interstitial_Id",
                                              "AM_OpenApp_id", "AM_Rewarded_Id", "App_Version", "App_iosLink",
                                              "App_androidLink", "Adstatus", "AppRemove", "isTestMode"}));
    const nlohmann::ordered_json& data = document["Data_AD"];
    EXPECT_EQ(data["AM_Banner_Id"], "house-banner-1");
    EXPECT_EQ(data["AM_Interstitial_Id"], "");  // absent: an empty string, still a string
    EXPECT_EQ(data["App_Version"], QB_APP_VERSION);
    EXPECT_EQ(data["App_androidLink"], "http://127.0.0.1:8080/store/apps/details?id=com.quibrant.game");
    EXPECT_EQ(data["App_iosLink"], data["App_androidLink"]);
    EXPECT_EQ(data["AppRemove"], false);
    EXPECT_EQ(data["isTestMode"], true);
}

// The file goes through four states: no version, "1.5", a number instead of a string, and null.
// The served version is first the build's, then 1.5, stays 1.5 for the invalid file, and null
// brings the build's back as if the key were absent.
TEST_F(AdConfigTest, ARaisedVersionIsServedWithoutARestartAndAnInvalidEditKeepsTheLastGoodOne) {
    temp.write("config/ad-config.json", R"({"Data_AD": {}})");
    start();
    EXPECT_EQ(json(get("/api/ad-config"))["Data_AD"]["App_Version"], QB_APP_VERSION);

    temp.write("config/ad-config.json", R"({"Data_AD": {"App_Version": "1.5"}})");
    EXPECT_EQ(json(get("/api/ad-config"))["Data_AD"]["App_Version"], "1.5");

    temp.write("config/ad-config.json", R"({"Data_AD": {"App_Version": 2.0}})");
    EXPECT_EQ(json(get("/api/ad-config"))["Data_AD"]["App_Version"], "1.5");
    // The second request on the same bad file lets the count below tell one report per change from
    // one per request.
    EXPECT_EQ(json(get("/api/ad-config"))["Data_AD"]["App_Version"], "1.5");
    int reports = 0;
    for (const std::string& line : log())
        reports += line.find("App_Version: must be a string") != std::string::npos;
    EXPECT_EQ(reports, 1);  // once per change of the file, not per request

    temp.write("config/ad-config.json", R"({"Data_AD": {"App_Version": null}})");
    EXPECT_EQ(json(get("/api/ad-config"))["Data_AD"]["App_Version"], QB_APP_VERSION);
}

// The fixture's requests reach 127.0.0.1:8080. A Host is client text: only one that names where the
// connection went (or a configured name) may become part of a link.
TEST_F(AdConfigTest, StoreLinksAreAbsoluteOnlyForAHostThatNamesThisServer) {
    const std::string path = "/store/apps/details?id=com.quibrant.game";
    // Each pair is a Host and the link expected for it. A Host that is not accepted gets the bare
    // path, and the document is still served. A configured name matches whatever its case, with or
    // without a port, and the link repeats the Host as sent: QUIBRANT.local:9000 keeps its
    // capitals and port.
    const std::vector<std::pair<std::string, std::string>> cases = {
            {"127.0.0.1:8080", "http://127.0.0.1:8080" + path},
            {"localhost:8080", "http://localhost:8080" + path},
            {"quibrant.local", "http://quibrant.local" + path},  // configured below
            {"QUIBRANT.local:9000", "http://QUIBRANT.local:9000" + path},
            {"evil.example", path},
            {"evil.example:8080", path},
            {"127.0.0.1:9999", path},
            {"127.0.0.1", path},  // port 80, not the one reached
            {"192.168.1.20:8080", path},
            {"[::1]:8080", path},
            {"", path},
            {"evil.example/x?", path},
            {"a b", path},
            {"host:80\"><script>", path},
            {"host:", path},
            {"[::1", path},
    };
    options.serverNames = {"quibrant.local"};
    start();
    for (const auto& [host, link] : cases)
        EXPECT_EQ(json(get("/api/ad-config", {}, host))["Data_AD"]["App_androidLink"], link) << host;

    // A link the configuration writes out in full is served as written.
    temp.write("config/ad-config.json", R"({"Data_AD": {"App_androidLink": "https://store.example/q"}})");
    EXPECT_EQ(json(get("/api/ad-config"))["Data_AD"]["App_androidLink"], "https://store.example/q");
}

// With a public URL set, the Host no longer matters: a foreign one, the real one and an empty one
// give the same link. The slash that ends the URL is not doubled before the store path.
TEST_F(AdConfigTest, APublicUrlMakesEveryLinkWhateverTheHost) {
    options.publicUrl = "https://play.example.org/game/";
    start();
    for (const char* host : {"evil.example", "127.0.0.1:8080", ""})
        EXPECT_EQ(json(get("/api/ad-config", {}, host))["Data_AD"]["App_iosLink"],
                  "https://play.example.org/game/store/apps/details?id=com.quibrant.game")
                << host;
    // Creative links follow the public URL too; the first creative of this unit points at the
    // store page.
    EXPECT_EQ(json(get("/api/ads/fill", {{"unit", "house-banner-1"}}, "evil.example"))["creative"]["url"],
              "https://play.example.org/game/store/apps/details?id=com.quibrant.game");
}

// Without a settings file consent is required and the name is Quibrant; writing the file while the
// server runs changes both.
TEST_F(AdConfigTest, AppDataAndConsentComeFromTheSettings) {
    start();
    EXPECT_EQ(json(get("/api/consent")), nlohmann::json({{"required", true}}));  // no settings file
    nlohmann::json data = json(get("/api/app-data"));
    EXPECT_EQ(data["name"], "Quibrant");
    EXPECT_EQ(data["version"], QB_APP_VERSION);

    temp.write("config/settings.json", R"({"consentRequired": false, "appName": "Quibrant Dev"})");
    EXPECT_EQ(json(get("/api/consent")), nlohmann::json({{"required", false}}));
    EXPECT_EQ(json(get("/api/app-data"))["name"], "Quibrant Dev");
}

// A wrong method gets 405, and Allow must name the right ones. The first group is read-only, so
// HEAD goes with GET; the second takes only POST.
TEST_F(AdConfigTest, DocumentsTakeOnlyGetAndHead) {
    start();
    for (const char* path :
         {"/api/ad-config", "/api/app-data", "/api/consent", "/api/ads/stats", "/privacy"}) {
        Response refused = post(path, "{}");
        EXPECT_EQ(refused.status, 405) << path;
        EXPECT_EQ(refused.get("Allow"), "GET, HEAD") << path;
    }
    for (const char* path : {"/api/ads/event", "/api/reviews", "/api/push/register"}) {
        Response refused = get(path);
        EXPECT_EQ(refused.status, 405) << path;
        EXPECT_EQ(refused.get("Allow"), "POST") << path;
    }
}

// Each case is a file name and content with a piece of the error it must cause. The pieces carry
// the path to the bad value, counted from 0: units[1].id is the second unit, which repeats the id
// of the first. App_version is refused because keys are matched with their case.
TEST(OnlineConfigOpen, RefusesAMissingFolderAndInvalidFilesWithTheReason) {
    const std::vector<std::pair<std::pair<std::string, std::string>, std::string>> cases = {
            {{"settings.json", R"({"consentRequired": "yes"})"}, "consentRequired: must be true or false"},
            {{"settings.json", R"({"consent": true})"}, "consent: unknown key"},
            {{"settings.json", "{"}, "not valid JSON"},
            {{"ad-config.json", R"({"Data_AD": []})"}, "Data_AD: not an object"},
            {{"ad-config.json", R"({"Data_AD": {"App_version": "2.0"}})"},
             "Data_AD.App_version: unknown key"},
            {{"ad-config.json", R"({"Data_AD": {"AppRemove": "false"}})"},
             "Data_AD.AppRemove: must be true or false"},
            {{"ads.json", R"({"units": [{"id": "u", "format": "video", "creatives": []}]})"},
             "units[0].format"},
            {{"ads.json", R"({"units": [{"id": "u", "format": "banner", "creatives": ["nope"]}]})"},
             "units[0].creatives"},
            {{"ads.json",
              R"({"creatives": [{"id": "c", "title": "t", "cta": "go", "url": "javascript:alert%281%29"}]})"},
             "creatives[0].url"},
            {{"ads.json",
              R"({"creatives": [{"id": "c", "title": "t", "cta": "go", "url": "//evil.example/"}]})"},
             "creatives[0].url"},
            {{"ads.json",
              R"({"creatives": [{"id": "c", "title": "t", "cta": "go", "url": "/", "image": "/ads/img/../x"}]})"},
             "creatives[0].image"},
            {{"ads.json", R"({"creatives": [{"id": "c", "title": "t", "url": "/"}]})"},
             "creatives[0].cta: missing"},
            {{"ads.json", R"({"units": [{"id": "u", "format": "banner"}, {"id": "u", "format": "banner"}]})"},
             "units[1].id: used twice"},
    };
    for (const auto& [file, reason] : cases) {
        // A new folder for each case, so an earlier bad file cannot cause a later refusal.
        test::TempFolder temp;
        temp.write(file.first, file.second);
        std::string error;
        EXPECT_FALSE(OnlineConfig::open(temp.path(), {}, error)) << file.second;
        // Both the place and the file must be named, since one open() covers several files.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_NE(error.find(file.first), std::string::npos) << error;
    }
    std::string error;
    test::TempFolder temp;
    // A folder that does not exist is an error, whereas a settings file missing from an existing
    // folder is not.
    EXPECT_FALSE(OnlineConfig::open(temp.path() + "/missing", {}, error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

// Guards the shipped defaults: the units named in the ad record and the four house-test ones must
// exist with the format expected of them.
TEST(OnlineConfigOpen, TheRepositorysDefaultsLoadAndServeEveryUnitTheGameNames) {
    std::string error;
    std::shared_ptr<OnlineConfig> config = OnlineConfig::open(QB_SERVER_CONFIG_DIR, {}, error);
    ASSERT_TRUE(config) << error;
    const AdRecord& record = *config->adRecord();
    EXPECT_FALSE(record.version) << "the build's own version is served unless raised on purpose";
    std::shared_ptr<const HouseAds> ads = config->houseAds();
    const std::vector<std::pair<std::string, std::string>> units = {
            {record.bannerId, "banner"},         {record.interstitialId, "interstitial"},
            {record.rewardedId, "rewarded"},     {record.openAppId, "appOpen"},
            {"house-test-banner", "banner"},     {"house-test-interstitial", "interstitial"},
            {"house-test-rewarded", "rewarded"}, {"house-test-appopen", "appOpen"},
    };
    for (const auto& [id, format] : units) {
        const AdUnit* unit = ads->unit(id);
        ASSERT_NE(unit, nullptr) << id;
        EXPECT_EQ(unit->format, format) << id;
        // A unit without creatives would answer 404 "no fill".
        EXPECT_FALSE(unit->creatives.empty()) << id;
    }
    for (const Creative& creative : ads->creatives) {
        if (!creative.image) continue;
        // "/ads/img/" is 9 characters, so "/ads/img/badge.svg" becomes badge.svg in the img
        // folder.
        std::string file = std::string(QB_SERVER_CONFIG_DIR) + "/img/" + creative.image->substr(9);
        EXPECT_TRUE(std::ifstream(file).good()) << *creative.image;
    }
    EXPECT_TRUE(config->settings()->consentRequired);
}

}  // namespace
}  // namespace qb::server
