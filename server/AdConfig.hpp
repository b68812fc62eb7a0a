#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "OnlineConfig.hpp"
#include "Request.hpp"
#include "Response.hpp"

namespace qb::server {

// The version this server's build carries (the VERSION file); served as App_Version unless the
// configuration names another.
inline constexpr const char* kBuildVersion = QB_APP_VERSION;

// The path of the app's store page on this server.
std::string storeLink(const AppSettings& settings);

// The remote ad configuration document, members in the order the game's record declares them.
nlohmann::ordered_json adConfigDocument(const AdRecord& record, const AppSettings& settings,
                                        const Request& request);

// GET /api/ad-config
class AdConfig {
public:
    explicit AdConfig(std::shared_ptr<OnlineConfig> config) : config_(std::move(config)) {}
    Response operator()(const Request& request) const;

private:
    std::shared_ptr<OnlineConfig> config_;
};

}  // namespace qb::server
