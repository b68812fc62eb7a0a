#pragma once
// The whole app on the headless port with scripted HTTP answers and ad/review fakes: boots "NewGame",
// whose app-wide components fetch the ad configuration as they start.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/Time.hpp"
#include "ports/headless/HeadlessApp.hpp"
#include "services/AdManager.hpp"
#include "services/ReviewHandler.hpp"

namespace quibrant::testing {

inline constexpr const char* kConfigPath = "/api/ad-config";
inline constexpr const char* kAppDataBody = "app-data";

/// A configuration document as the server writes it, with `changes` merged into its Data_AD record.
inline std::string configDocument(const nlohmann::json& changes = nlohmann::json::object()) {
    nlohmann::json data = {{"AM_App_ID", "house-app"},
                           {"AM_Banner_Id", "banner-7"},
                           {"AM_Interstitial_Id", "inter-7"},
                           {"AM_OpenApp_id", "open-7"},
                           {"AM_Rewarded_Id", "reward-7"},
                           {"App_Version", "1.0"},
                           {"App_iosLink", "https://store.test/ios"},
                           {"App_androidLink", "https://store.test/android"},
                           {"Adstatus", "house"},
                           {"AppRemove", false},
                           {"isTestMode", false}};
    for (auto& [k, v] : changes.items()) data[k] = v;
    return nlohmann::json{{"Data_AD", data}}.dump();
}

class ServicesTest : public ::testing::Test {
protected:
    using Route = qb::headless::FakeHttp::Route;

    /// Boots with `config` as the answer to the configuration request (unset: the default document).
    void boot(std::function<void(qb::headless::FakeServices&)> setUp = {},
              const std::string& version = "1.0") {
        qb::headless::HeadlessApp::BootOptions o;
        o.scene = "NewGame";
        o.setUpFakes = [setUp](qb::headless::FakeServices& f) {
            f.http.respond(kConfigPath, {true, 200, configDocument(), ""});
            f.http.respond("/api/app-data", {true, 200, kAppDataBody, ""});
            if (setUp) setUp(f);
        };
        ASSERT_TRUE(app.boot(o));
        qb::services().appVersion = version;
    }
    void TearDown() override { qb::Time::setTimeScale(1); }

    void frames(int n) { app.frames(n); }
    void seconds(double t) { app.frames(static_cast<int>(t / app.dt() + 0.5)); }

    AdManager& ads() {
        AdManager* m = AdManager::instance.get();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    qb::headless::FakeServices& fakes() { return app.fakes; }

    /// The log lines since the last call, without the start-up lines of the server request's answer and
    /// of the push registration.
    std::vector<std::string> takeLog(qb::LogLevel only, bool filterLevel = true) {
        std::vector<std::string> out;
        for (auto& l : app.log)
            if ((!filterLevel || l.level == only) && l.text != kAppDataBody &&
                l.text.rfind("HousePush id : ", 0) != 0)
                out.push_back(l.text);
        app.log.clear();
        return out;
    }
    std::vector<std::string> takeLog() { return takeLog(qb::LogLevel::Info, false); }
    std::vector<std::string> errors() { return takeLog(qb::LogLevel::Error); }

    int count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    qb::headless::HeadlessApp app;
};

}  // namespace quibrant::testing
