#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "OnlineConfig.hpp"
#include "PublicAddress.hpp"
#include "Request.hpp"
#include "Response.hpp"

namespace qb::server {

// The version this server's build carries (the VERSION file); served as App_Version unless the
// configuration names another.
inline constexpr const char* kBuildVersion = QB_APP_VERSION;

// The path of the app's store page on this server.
std::string storeLink(const AppSettings& settings);

// The remote ad configuration document, members in the order the game's record declares them;
// links on this server are made absolute from linkBase when there is one.
nlohmann::ordered_json adConfigDocument(const AdRecord& record, const AppSettings& settings,
                                        const std::optional<std::string>& linkBase);

// GET /api/ad-config
class AdConfig {
public:
    AdConfig(std::shared_ptr<OnlineConfig> config, std::shared_ptr<const PublicAddress> address)
        : config_(std::move(config)), address_(std::move(address)) {}
    Response operator()(const Request& request) const;

private:
    std::shared_ptr<OnlineConfig> config_;
    std::shared_ptr<const PublicAddress> address_;
};

}  // namespace qb::server
