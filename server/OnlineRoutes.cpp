/*
 * Builds the objects behind the online endpoints and ties their methods to paths on the router.
 * Handlers that use the database as their main work go through a queue, and those that write go
 * through the shared guard first. It also wraps the game's file handler so that ad images come
 * from the configuration folder. The handlers hold shared pointers, so the objects live as long as
 * the router keeps them.
 */
#include "OnlineRoutes.hpp"

#include "AdConfig.hpp"
#include "AdNetwork.hpp"
#include "AppInfo.hpp"
#include "Leaderboard.hpp"
#include "Pages.hpp"
#include "PushRegistry.hpp"
#include "Reviews.hpp"
#include "StaticFiles.hpp"
#include "StorageQueue.hpp"

namespace qb::server {

void addOnlineRoutes(Router& router, const std::shared_ptr<OnlineConfig>& config,
                     const std::shared_ptr<Storage>& store, const OnlineOptions& options) {
    auto address = std::make_shared<const PublicAddress>(options.publicUrl, options.serverNames);
    auto guard = std::make_shared<WriteGuard>(address, options.trustedProxies, options.writeLimits);
    auto writes = std::make_shared<StorageQueue>(options.storageQueue, options.storageWait);
    // A queue of its own, so that waiting reads take no places from the writes.
    auto reads = std::make_shared<StorageQueue>(options.storageQueue, options.storageWait);

    router.add("/api/ad-config", AdConfig(config, address));

    // One object serves both routes; each lambda copies the shared pointer, which keeps it alive
    // after this function returns.
    auto info = std::make_shared<AppInfo>(config);
    router.add("/api/app-data", [info](const Request& request) { return info->appData(request); });
    router.add("/api/consent", [info](const Request& request) { return info->consent(request); });

    auto ads = std::make_shared<AdNetwork>(config, store, address);
    router.add("/api/ads/fill", [ads](const Request& request) { return ads->fill(request); });
    // The guard is put around the queue, not inside it, so a request it refuses takes no place
    // there. No daily limit is passed here, unlike for the writes below.
    router.addDeferred(
            "/api/ads/event",
            guard->apply(onQueue(writes, [ads](const Request& request) { return ads->event(request); })));
    router.addDeferred("/api/ads/stats",
                       onQueue(reads, [ads](const Request& request) { return ads->stats(request); }));

    router.addDeferred("/api/reviews", guard->apply(onQueue(writes, Reviews(store)), options.reviewsPerDay));
    router.addDeferred("/api/push/register",
                       guard->apply(onQueue(writes, PushRegistry(store)), options.pushRegistrationsPerDay));

    // One Leaderboard serves four routes over three queues, so its methods can be running at the
    // same time.
    auto board = std::make_shared<Leaderboard>(store, std::make_shared<ScoreVerifier>());
    // Replays take their own queue: a burst of them never holds up the other writes.
    auto replays = std::make_shared<StorageQueue>(options.storageQueue, options.storageWait);
    router.addDeferred(
            "/api/scores",
            guard->apply(onQueue(replays, [board](const Request& request) { return board->scores(request); }),
                         options.scoresPerDay));
    router.addDeferred(
            "/api/scores/name",
            guard->apply(onQueue(writes, [board](const Request& request) { return board->rename(request); }),
                         options.renamesPerDay));
    router.addDeferred("/api/leaderboard",
                       onQueue(reads, [board](const Request& request) { return board->board(request); }));
    router.addDeferred("/api/daily",
                       onQueue(reads, [board](const Request& request) { return board->daily(request); }));

    auto pages = std::make_shared<Pages>(config);
    router.add("/store/apps/details", [pages](const Request& request) { return pages->store(request); });
    router.add("/privacy", [pages](const Request& request) { return pages->privacy(request); });
    router.add("/pages/page.css", [pages](const Request& request) { return pages->style(request); });
    router.add("/pages/store.js", [pages](const Request& request) { return pages->storeScript(request); });
}

Handler filesWithAdImages(Handler gameFiles, const std::string& configFolder) {
    std::shared_ptr<StaticFiles> images;
    // Tried once, when the handler is built: if img/ cannot be opened then, every image path
    // answers 404 for the life of this handler.
    if (std::optional<ServedFolder> folder = ServedFolder::open(configFolder + "/img"))
        images = std::make_shared<StaticFiles>(std::move(*folder));
    return [gameFiles = std::move(gameFiles), images](const Request& request) {
        constexpr std::string_view prefix = "/ads/img/";
        // A path shorter than the prefix compares unequal and goes to the game's files too.
        if (request.path.compare(0, prefix.size(), prefix) != 0) return gameFiles(request);
        if (!images) return Response::text(404, "Not Found");
        // The request is const, so the shortened path goes into a copy: "/ads/img/cat.png" is
        // looked up as "/cat.png" inside img/.
        Request inside = request;
        inside.path = request.path.substr(prefix.size() - 1);  // keeps the leading '/'
        return (*images)(inside);
    };
}

}  // namespace qb::server
