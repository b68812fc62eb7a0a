/*
 * Drives a WriteGuard with made-up requests and a clock that stands still until a test moves it.
 * The fixture builds a guard from limits and a proxy list, and its status helper turns the
 * optional refusal into a plain number. The guard keeps counts between calls, so within a test the
 * order of the requests decides which of them are refused.
 */
#include <gtest/gtest.h>

#include "WriteGuard.hpp"

namespace qb::server {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// The default content type is replaced as a whole when a test passes its own headers, so an empty
// list gives a request with no type at all. The host is appended afterwards and is what a matching
// origin has to name.
Request post(const std::string& peer, std::vector<std::pair<std::string, std::string>> headers = {
                                              {"content-type", "application/json"}}) {
    Request request;
    request.method = "POST";
    request.path = "/api/reviews";
    request.peer = peer;
    request.local = "127.0.0.1:8080";
    request.headers = std::move(headers);
    request.headers.emplace_back("host", "127.0.0.1:8080");
    return request;
}

class WriteGuardTest : public testing::Test {
protected:
    std::shared_ptr<WriteGuard> guard(WriteLimits limits = {}, std::vector<std::string> proxies = {}) {
        auto address = std::make_shared<const PublicAddress>("", std::vector<std::string>{});
        // The clock reads the fixture's member through this, so changing now moves time for a
        // guard that already exists. Such a guard must not outlive the fixture.
        return std::make_shared<WriteGuard>(address, std::move(proxies), limits, [this] { return now; });
    }
    // Zero stands for a request let through. A perDay of 0 leaves the daily quota out instead of
    // allowing no writes, as the rate tests rely on.
    int status(WriteGuard& guard, const Request& request, unsigned perDay = 0) {
        std::optional<Response> refused = guard.check(request, perDay, &route);
        return refused ? refused->status : 0;
    }

    // A day's start plus ten hours, UTC.
    Clock::time_point now = Clock::time_point(std::chrono::hours(24 * 20000 + 10));
    // Its address is the key for the route's daily count; the value is never read here.
    char route = 0;
};

// The row with both a plain text type and a foreign origin fixes the order of the checks: it
// expects 415, so the type is judged before the origin. The port is part of the origin, which is
// why 9999 gets 403.
TEST_F(WriteGuardTest, TakesOnlyJsonFromThisServersOwnPages) {
    const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, int>> cases = {
            {{{"content-type", "application/json"}}, 0},
            {{{"content-type", "Application/JSON; charset=utf-8"}}, 0},
            {{{"content-type", "application/json"}, {"origin", "http://127.0.0.1:8080"}}, 0},
            {{}, 415},
            {{{"content-type", "text/plain"}}, 415},
            {{{"content-type", "application/x-www-form-urlencoded"}}, 415},
            {{{"content-type", "multipart/form-data; boundary=x"}}, 415},
            {{{"content-type", "application/jsonp"}}, 415},
            {{{"content-type", "text/plain"}, {"origin", "https://evil.example"}}, 415},
            {{{"content-type", "application/json"}, {"origin", "https://evil.example"}}, 403},
            {{{"content-type", "application/json"}, {"origin", "null"}}, 403},
            {{{"content-type", "application/json"}, {"origin", "http://127.0.0.1:9999"}}, 403},
    };
    std::shared_ptr<WriteGuard> rules = guard();
    for (const auto& [headers, expected] : cases)
        EXPECT_EQ(status(*rules, post("10.0.0.1", headers)), expected)
                << (headers.empty() ? "no type" : headers.front().second);

    Request fetch = post("10.0.0.1", {});
    fetch.method = "GET";
    EXPECT_EQ(status(*rules, fetch), 0) << "other methods are the handler's to refuse";
}

TEST_F(WriteGuardTest, LimitsEachClientsRateAndAnswersWhenToComeBack) {
    std::shared_ptr<WriteGuard> rules = guard({.burst = 3, .refillSeconds = 10, .clients = 100});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(status(*rules, post("10.0.0.1")), 0) << i;
    // Calls check directly because the Retry-After header is needed as well as the status. With
    // the bucket empty and no time passed, the next write is a full 10 seconds away.
    std::optional<Response> refused = rules->check(post("10.0.0.1"), 0, &route);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->get("Retry-After"), "10");
    EXPECT_EQ(status(*rules, post("10.0.0.2")), 0) << "another client has its own";

    // One /64 is one client; another /64 is another.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(status(*rules, post("2001:db8:0:1::" + std::to_string(i + 1))), 0);
    // The first four groups, 2001:db8:0:1, are the /64, so this address falls to the client that
    // has just used its three writes.
    EXPECT_EQ(status(*rules, post("2001:db8:0:1:ffff::9")), 429);
    EXPECT_EQ(status(*rules, post("2001:db8:0:2::1")), 0);

    // Ten seconds give back one write out of three, so the first request passes and the one after
    // it is refused.
    now += 10s;
    EXPECT_EQ(status(*rules, post("10.0.0.1")), 0) << "one write back after refillSeconds";
    EXPECT_EQ(status(*rules, post("10.0.0.1")), 429);
    now -= 1h;  // a clock stepped back gives nothing
    EXPECT_EQ(status(*rules, post("10.0.0.1")), 429);
}

TEST_F(WriteGuardTest, ADailyQuotaPerRouteAndClientEndsWithTheDay) {
    // A burst of 100 keeps the rate limit out of the way, so the 429 below can come from the quota
    // of 2 alone.
    std::shared_ptr<WriteGuard> rules = guard({.burst = 100, .refillSeconds = 1, .clients = 100});
    char otherRoute = 0;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(status(*rules, post("10.0.0.1"), 2), 0);
    std::optional<Response> refused = rules->check(post("10.0.0.1"), 2, &route);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    // The clock stands at 10:00 UTC, which leaves 14 hours or 50400 seconds of the day.
    EXPECT_EQ(refused->get("Retry-After"), std::to_string(14 * 3600)) << "until midnight UTC";
    EXPECT_FALSE(rules->check(post("10.0.0.1"), 2, &otherRoute)) << "each route has its own";
    EXPECT_EQ(status(*rules, post("10.0.0.2"), 2), 0);
    // Ten plus fourteen hours lands exactly on midnight, so the first instant of a day already
    // belongs to the new quota.
    now += 14h;
    EXPECT_EQ(status(*rules, post("10.0.0.1"), 2), 0);
}

TEST_F(WriteGuardTest, BehindATrustedProxyCountsTheForwardedClient) {
    std::shared_ptr<WriteGuard> rules =
            guard({.burst = 1, .refillSeconds = 60, .clients = 100}, {"127.0.0.1"});
    auto via = [](const std::string& peer, const std::string& forwarded) {
        Request request = post(peer);
        request.headers.emplace_back("x-forwarded-for", forwarded);
        return request;
    };
    EXPECT_EQ(status(*rules, via("127.0.0.1", "203.0.113.1")), 0);
    EXPECT_EQ(status(*rules, via("127.0.0.1", "203.0.113.2")), 0) << "another client behind the proxy";
    EXPECT_EQ(status(*rules, via("127.0.0.1", "1.2.3.4, 203.0.113.1")), 429)
            << "a forged first hop changes nothing";
    EXPECT_EQ(status(*rules, via("10.0.0.5", "203.0.113.3")), 0);
    EXPECT_EQ(status(*rules, via("10.0.0.5", "203.0.113.4")), 429)
            << "not a proxy: counted by its own address";
}

TEST_F(WriteGuardTest, TracksABoundedNumberOfClients) {
    std::shared_ptr<WriteGuard> rules = guard({.burst = 1, .refillSeconds = 60, .clients = 2});
    EXPECT_EQ(status(*rules, post("10.0.0.1")), 0);
    EXPECT_EQ(status(*rules, post("10.0.0.2")), 0);
    EXPECT_EQ(status(*rules, post("10.0.0.3")), 429) << "no room while both are still counted";
    // With a burst of 1, sixty seconds fill both buckets again. A full bucket says no more than a
    // client never seen, so dropping it loses nothing.
    now += 60s;
    EXPECT_EQ(status(*rules, post("10.0.0.3")), 0) << "refilled clients are forgotten to make room";
}

}  // namespace
}  // namespace qb::server
