#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "OnlineConfig.hpp"
#include "OnlineRoutes.hpp"
#include "Router.hpp"
#include "Storage.hpp"
#include "TempFolder.hpp"

namespace qb::server::test {

// Two creatives; a banner unit that rotates both, an interstitial with one, a unit with none, and a
// unit whose id reads like SQL (the statements must take it as data).
inline const char* const kTestAds = R"({
  "creatives": [
    {"id": "sunset", "title": "Sunset theme", "text": "Warm colours.", "cta": "Try it",
     "picture": "theme-sunset", "image": null, "url": "/store/apps/details?id=com.quibrant.game"},
    {"id": "badges", "title": "Badges", "text": "Collect them.", "cta": "Play", "picture": null,
     "image": "/ads/img/badge.svg", "url": "https://example.org/badges"}
  ],
  "units": [
    {"id": "house-banner-1", "format": "banner", "creatives": ["sunset", "badges"]},
    {"id": "house-interstitial-1", "format": "interstitial", "creatives": ["badges"]},
    {"id": "house-empty", "format": "rewarded", "creatives": []},
    {"id": "x'); DROP TABLE ad_counts; --", "format": "appOpen", "creatives": ["sunset"]}
  ]
})";

// A configuration folder and a data folder in a temp folder, and a router with the online routes
// (everything else answers 404). Each call goes through Router::dispatch, as the server does.
class OnlineFixture : public testing::Test {
protected:
    void SetUp() override { temp.write("config/ads.json", kTestAds); }

    // Opens the configuration and the store; dataFolder is relative to the temp folder.
    void start(const std::string& dataFolder = "data");

    Response get(const std::string& path, std::vector<std::pair<std::string, std::string>> query = {},
                 const std::string& host = "127.0.0.1:8080");
    Response post(const std::string& path, const std::string& body);
    nlohmann::json json(const Response& response) const;

    std::vector<std::string> log() const;

    TempFolder temp;
    // What start() registers the routes with: limits too wide for the handlers' own tests to meet,
    // unless a test narrows them.
    OnlineOptions options = [] {
        OnlineOptions wide;
        wide.writeLimits.burst = 100000;
        wide.reviewsPerDay = 0;
        wide.pushRegistrationsPerDay = 0;
        return wide;
    }();
    std::shared_ptr<OnlineConfig> config;
    std::shared_ptr<SqliteStorage> store;
    std::unique_ptr<Router> router;

private:
    mutable std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

}  // namespace qb::server::test
