#pragma once

#include <memory>

#include "OnlineConfig.hpp"
#include "Request.hpp"
#include "Response.hpp"

namespace qb::server {

// The two small documents read from settings.json: GET /api/app-data (which the game only logs) and
// GET /api/consent (whether the consent form must be asked).
class AppInfo {
public:
    explicit AppInfo(std::shared_ptr<OnlineConfig> config) : config_(std::move(config)) {}

    Response appData(const Request& request) const;
    Response consent(const Request& request) const;

private:
    std::shared_ptr<OnlineConfig> config_;
};

}  // namespace qb::server
