#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "OnlineConfig.hpp"
#include "Router.hpp"
#include "Storage.hpp"
#include "WriteGuard.hpp"

namespace qb::server {

// What the online side takes from the command line, and its bounds.
struct OnlineOptions {
    std::string publicUrl;                    // --public-url: absolute links and the own Origin
    std::vector<std::string> serverNames;     // --server-name: Host names taken as this server's
    std::vector<std::string> trustedProxies;  // --trusted-proxy: whose X-Forwarded-For counts
    WriteLimits writeLimits;
    unsigned reviewsPerDay = 10;            // per client
    unsigned pushRegistrationsPerDay = 20;  // per client
    unsigned scoresPerDay = 200;            // per client: every game over posts one
    unsigned renamesPerDay = 20;            // per client: a name saved in the leader-board pop-up
    // Database work waiting at once per queue (one for writes, one for reads), and how long a job
    // may wait in it before it is answered 503 instead of run.
    std::size_t storageQueue = 64;
    std::chrono::milliseconds storageWait{3000};
};

// Registers the online side's endpoints and pages on the router. Every write endpoint goes through
// one WriteGuard and the write StorageQueue, the stats through the read queue, so no database call
// runs on the server's thread.
void addOnlineRoutes(Router& router, const std::shared_ptr<OnlineConfig>& config,
                     const std::shared_ptr<Storage>& store, const OnlineOptions& options = {});

// The file handler for everything else, with /ads/img/<file> served from the configuration
// folder's img/ (the creatives' image files) and the rest from the game's files.
Handler filesWithAdImages(Handler gameFiles, const std::string& configFolder);

}  // namespace qb::server
