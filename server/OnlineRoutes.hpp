#pragma once

#include <memory>
#include <string>

#include "OnlineConfig.hpp"
#include "OnlineStore.hpp"
#include "Router.hpp"

namespace qb::server {

// Registers the online side's endpoints and pages on the router.
void addOnlineRoutes(Router& router, const std::shared_ptr<OnlineConfig>& config,
                     const std::shared_ptr<OnlineStore>& store);

// The file handler for everything else, with /ads/img/<file> served from the configuration
// folder's img/ (the creatives' image files) and the rest from the game's files.
Handler filesWithAdImages(Handler gameFiles, const std::string& configFolder);

}  // namespace qb::server
