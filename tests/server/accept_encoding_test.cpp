/*
 * Checks which Accept-Encoding values make acceptsGzip() say yes, from one table of headers and
 * expected answers.
 */
#include <gtest/gtest.h>

#include "AcceptEncoding.hpp"

namespace qb::server {
namespace {

TEST(AcceptsGzip, ReadsCodingsAndQualities) {
    // A quality of zero refuses however it is written, 0.001 still accepts, and an explicit
    // gzip;q=0 beats the * beside it.
    const std::pair<const char*, bool> cases[] = {
            {"gzip", true},
            {"gzip, deflate, br", true},
            {"br;q=1.0, GZIP;q=0.5", true},
            {"x-gzip", true},
            {"*", true},
            {"identity", false},
            {"", false},
            {"br", false},
            {"gzip;q=0", false},
            {"gzip; q=0.000", false},
            {"*, gzip;q=0", false},
            {"*;q=0", false},
            {"gzipped", false},
            {"gzip;q=0.001", true},
    };
    for (const auto& [header, accepted] : cases) EXPECT_EQ(acceptsGzip(header), accepted) << header;
}

}  // namespace
}  // namespace qb::server
