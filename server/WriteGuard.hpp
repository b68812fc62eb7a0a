#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "PublicAddress.hpp"
#include "Router.hpp"

namespace qb::server {

// How much one client (an address, an IPv6 /64) may write.
struct WriteLimits {
    // A bucket of burst writes that refills one write every refillSeconds: bursts of a page
    // load's worth of ad events pass, a flood is held to one write per refillSeconds.
    unsigned burst = 60;
    unsigned refillSeconds = 1;
    // Clients tracked at once; past it the ones whose bucket has refilled are forgotten first,
    // and a newcomer that still finds no room is refused, so a spread flood cannot grow memory.
    std::size_t clients = 100000;
};

// The rules of every endpoint that writes: a body of type application/json (415 otherwise, and a
// cross-site form cannot send one without a preflight the server never grants), an Origin, when
// there is one, of this server's own (403), and per client a rate limit over all write routes and
// an optional daily quota per route (429 with Retry-After). Requests with other methods pass
// through, for the handler to refuse. A route applies them with one call:
//
//     router.addDeferred("/api/thing", guard->apply(onQueue(writes, Thing(store)), 10));
//
// The client is Request::peer, or the address a trusted proxy forwards (see clientAddress).
class WriteGuard : public std::enable_shared_from_this<WriteGuard> {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Held by a shared_ptr: the handlers apply() makes share it.
    WriteGuard(std::shared_ptr<const PublicAddress> address, std::vector<std::string> trustedProxies,
               WriteLimits limits = {}, Clock clock = std::chrono::system_clock::now);

    // The handler behind the rules; perDay, when not 0, caps what one client may send this route
    // per calendar day (UTC), so what the database keeps of it is bounded.
    DeferredHandler apply(DeferredHandler handler, unsigned perDay = 0);
    Handler apply(Handler handler, unsigned perDay = 0);

    // The refusal for a request, or nothing when it may go on; takes from the client's quotas.
    std::optional<Response> check(const Request& request, unsigned perDay, const void* route);

private:
    struct Client {
        double tokens = 0;
        double at = 0;  // seconds, when tokens was last brought up to date
        std::int64_t day = 0;
        std::unordered_map<const void*, unsigned> today;  // writes per route on that day
    };
    Client* client(const std::string& key, double now);

    std::shared_ptr<const PublicAddress> address_;
    std::vector<std::string> proxies_;
    WriteLimits limits_;
    Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Client> clients_;
};

}  // namespace qb::server
