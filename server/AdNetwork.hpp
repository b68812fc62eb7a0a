#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "OnlineConfig.hpp"
#include "PublicAddress.hpp"
#include "Request.hpp"
#include "Response.hpp"
#include "Storage.hpp"

namespace qb::server {

// The house ad network: fills ad units with the creatives of ads.json in rotation, and records
// each unit's impressions and clicks.
class AdNetwork {
public:
    static constexpr std::size_t kMaxUnitLength = 64;
    static constexpr std::size_t kMaxEventBytes = 1024;

    AdNetwork(std::shared_ptr<OnlineConfig> config, std::shared_ptr<Storage> store,
              std::shared_ptr<const PublicAddress> address)
        : config_(std::move(config)), store_(std::move(store)), address_(std::move(address)) {}

    Response fill(const Request& request);         // GET /api/ads/fill?unit=
    Response event(const Request& request) const;  // POST /api/ads/event
    Response stats(const Request& request) const;  // GET /api/ads/stats

private:
    std::shared_ptr<OnlineConfig> config_;
    std::shared_ptr<Storage> store_;
    std::shared_ptr<const PublicAddress> address_;
    std::mutex mutex_;
    std::map<std::string, std::size_t> nextCreative_;  // per unit id; kept across config reloads
};

}  // namespace qb::server
