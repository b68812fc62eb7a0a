/*
 * Checks that Router picks a handler by the exact path and otherwise calls its fallback, and that
 * Request finds headers in any case.
 */
#include "Router.hpp"

#include <gtest/gtest.h>

namespace qb::server {
namespace {

Response answer(int status) { return Response::text(status, "x"); }

TEST(Router, SendsExactPathsToTheirHandlerAndTheRestToTheFallback) {
    Router router([](const Request&) { return answer(404); });
    router.add("/api/config", [](const Request&) { return answer(200); });
    router.add("/api/ads", [](const Request&) { return answer(201); });
    router.add("/api/ads", [](const Request&) { return answer(202); });  // replaces the first

    // Each handler answers with its own status, so the number tells which one ran.
    auto statusFor = [&](const char* path) {
        Request request;
        request.method = "GET";
        request.path = path;
        return router.dispatch(request).status;
    };
    EXPECT_EQ(statusFor("/api/config"), 200);
    EXPECT_EQ(statusFor("/api/ads"), 202);
    // A trailing slash makes it a different path.
    EXPECT_EQ(statusFor("/api/config/"), 404);
    EXPECT_EQ(statusFor("/"), 404);
}

TEST(Request, LooksUpHeadersWhateverTheirCase) {
    Request request;
    request.headers = {{"accept-encoding", "gzip"}, {"if-none-match", "\"a\""}};
    EXPECT_EQ(request.header("Accept-Encoding"), "gzip");
    EXPECT_EQ(request.header("IF-NONE-MATCH"), "\"a\"");
    // The whole name must match; accept is merely the start of a stored one.
    EXPECT_FALSE(request.header("accept"));
}

}  // namespace
}  // namespace qb::server
