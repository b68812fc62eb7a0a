/*
 * Decides whether a write may reach its handler, and wraps handlers so that the decision comes
 * first. Requests that only read pass at once; others need a JSON body type and, when they name an
 * origin, an accepted one. Then come two allowances per client: a bucket of tokens that refills
 * with time, and a count per route and day. Both live in clients_ under mutex_, so all routes
 * wrapped by one guard draw on the same bucket while each keeps its own daily count.
 */
#include "WriteGuard.hpp"

#include <cctype>
#include <cmath>

#include "ClientAddress.hpp"
#include "JsonApi.hpp"

namespace qb::server {
namespace {

bool jsonType(std::optional<std::string_view> type) {
    if (!type) return false;
    // Parameters are cut off and case is ignored: "Application/JSON ; charset=utf-8" becomes
    // "application/json". Without a ';' the whole value is kept.
    std::string_view media = type->substr(0, type->find(';'));
    while (!media.empty() && (media.back() == ' ' || media.back() == '\t')) media.remove_suffix(1);
    while (!media.empty() && (media.front() == ' ' || media.front() == '\t')) media.remove_prefix(1);
    std::string lower(media);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "application/json";
}

Response tooMany(std::string_view message, std::int64_t seconds) {
    Response response = jsonError(429, message);
    // A wait that comes out below 1 is sent as 1, so no client is told to retry at once.
    response.set("Retry-After", std::to_string(seconds < 1 ? 1 : seconds));
    return response;
}

}  // namespace

WriteGuard::WriteGuard(std::shared_ptr<const PublicAddress> address, std::vector<std::string> trustedProxies,
                       WriteLimits limits, Clock clock)
    : address_(std::move(address)),
      proxies_(std::move(trustedProxies)),
      limits_(limits),
      clock_(std::move(clock)) {}

WriteGuard::Client* WriteGuard::client(const std::string& key, double now) {
    if (auto found = clients_.find(key); found != clients_.end()) return &found->second;
    if (clients_.size() >= limits_.clients) {
        // Forget the clients that are back to a full bucket with nothing counted today.
        std::int64_t day = static_cast<std::int64_t>(now) / 86400;
        // Dropping such a client loses nothing: a new entry also starts with a full bucket and no
        // counts. The refill is only worked out here, not stored, and may exceed burst.
        for (auto it = clients_.begin(); it != clients_.end();) {
            double full = it->second.tokens + (now - it->second.at) / limits_.refillSeconds;
            bool idle = full >= limits_.burst && (it->second.day != day || it->second.today.empty());
            it = idle ? clients_.erase(it) : std::next(it);
        }
        // Nobody could be dropped, so a new client is refused while the known ones carry on.
        if (clients_.size() >= limits_.clients) return nullptr;
    }
    Client& fresh = clients_[key];
    fresh.tokens = limits_.burst;
    fresh.at = now;
    return &fresh;
}

std::optional<Response> WriteGuard::check(const Request& request, unsigned perDay, const void* route) {
    if (request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS")
        return std::nullopt;
    if (!jsonType(request.header("content-type")))
        return jsonError(415, "the body must be sent as Content-Type: application/json");
    if (std::optional<std::string_view> origin = request.header("origin"))
        if (!address_->ownOrigin(*origin, request))
            return jsonError(403, "writes come from this server's own pages");

    double now = std::chrono::duration<double>(clock_().time_since_epoch()).count();
    // Held until the return, because client points into clients_ and another call could change or
    // erase the entry.
    std::lock_guard<std::mutex> lock(mutex_);
    Client* client = this->client(clientKey(clientAddress(request, proxies_)), now);
    if (client == nullptr) return tooMany("too many writes; try again later", limits_.refillSeconds);
    // A clock stepped back must not mint writes.
    if (now > client->at) {
        client->tokens =
                std::min<double>(limits_.burst, client->tokens + (now - client->at) / limits_.refillSeconds);
        client->at = now;
    }
    // The wait is the time until one whole token: with 0.25 tokens and 2 seconds per token, 0.75 *
    // 2 = 1.5, rounded up to 2.
    if (client->tokens < 1)
        return tooMany("too many writes; try again later",
                       static_cast<std::int64_t>(std::ceil((1 - client->tokens) * limits_.refillSeconds)));
    // At now = 90000 the day is 1, and a daily refusal below asks for 2 * 86400 - 90000 = 82800
    // seconds, the rest of that day.
    std::int64_t day = static_cast<std::int64_t>(std::floor(now / 86400));
    if (client->day != day) {
        client->day = day;
        client->today.clear();
    }
    // 0 means no daily limit. The token is spent only after this test, and an empty bucket returns
    // before it, so a refused write costs neither allowance.
    if (perDay != 0) {
        unsigned& sent = client->today[route];
        if (sent >= perDay)
            return tooMany("the daily limit of this endpoint is reached; try again tomorrow",
                           (day + 1) * 86400 - static_cast<std::int64_t>(now));
        ++sent;
    }
    client->tokens -= 1;
    return std::nullopt;
}

DeferredHandler WriteGuard::apply(DeferredHandler handler, unsigned perDay) {
    // The lambda keeps the allocation alive, so no other route can get the same address while this
    // handler exists; copies of the handler share one quota.
    auto route = std::make_shared<char>();  // only its address is used: the route's quota key
    // Needs a guard already owned by a shared_ptr, which the handler then keeps alive.
    return [self = shared_from_this(), handler = std::move(handler), perDay, route](const Request& request,
                                                                                    Reply reply) {
        if (std::optional<Response> refused = self->check(request, perDay, route.get()))
            return reply(std::move(*refused));
        handler(request, std::move(reply));
    };
}

Handler WriteGuard::apply(Handler handler, unsigned perDay) {
    auto route = std::make_shared<char>();
    return [self = shared_from_this(), handler = std::move(handler), perDay, route](const Request& request) {
        if (std::optional<Response> refused = self->check(request, perDay, route.get()))
            return std::move(*refused);
        return handler(request);
    };
}

}  // namespace qb::server
