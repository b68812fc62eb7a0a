/*
 * Tests the rules that decide how long a browser may keep a file and how it asks again. A hash in
 * the name stands for the content, so such a file is kept for a year. Other names are revalidated:
 * entityTag makes the tag that noneMatchHits looks for in the header sent back.
 */
#include <gtest/gtest.h>

#include "CachePolicy.hpp"
#include "EntityTag.hpp"

namespace qb::server {
namespace {

TEST(CacheControlFor, OnlyNamesCarryingAHashAreCachedForAYear) {
    // Eight hex digits are enough and seven are not, while the sixteen of
    // tiles.0123456789abcdef.png pass too.
    const std::pair<const char*, bool> cases[] = {
            {"quibrant.3f9a1c2b.wasm", true},
            {"assets/quibrant.3F9A1C2B.js", true},
            {"tiles.0123456789abcdef.png", true},
            {"app.min.deadbeef.js", true},
            {"app.3f9a1c2.js", false},   // 7 hex digits
            {"app.3f9a1c2g.js", false},  // not hex
            {"3f9a1c2b.js", false},      // the hash must follow a name
            {"app.js.3f9a1c2b", false},  // and precede an extension
            {"deadbeef.cafebabe/app.js", false},
            {"index.html", false},
            {"sw.js", false},
            {"manifest.webmanifest", false},
    };
    for (const auto& [name, immutable] : cases) {
        EXPECT_EQ(isHashedName(name), immutable) << name;
        EXPECT_EQ(cacheControlFor(name), immutable ? "public, max-age=31536000, immutable" : "no-cache")
                << name;
    }
}

TEST(EntityTag, ChangesWithSizeTimeAndEncoding) {
    std::string tag = entityTag(1234, 1700000000123456789, false);
    EXPECT_EQ(tag.front(), '"');
    EXPECT_EQ(tag.back(), '"');
    EXPECT_NE(tag, entityTag(1235, 1700000000123456789, false));
    EXPECT_NE(tag, entityTag(1234, 1700000000123456790, false));
    EXPECT_NE(tag, entityTag(1234, 1700000000123456789, true));
    // Equal inputs must give an equal tag, or an unchanged file would be sent again on each
    // request.
    EXPECT_EQ(tag, entityTag(1234, 1700000000123456789, false));
}

TEST(NoneMatchHits, MatchesListedTagsWeaklyAndTheWildcard) {
    // The quotes are part of the tag, and it is compared whole: the -gz row begins alike and still
    // misses.
    const std::string tag = "\"4d2-abc\"";
    const std::pair<const char*, bool> cases[] = {
            {"\"4d2-abc\"", true},
            {"W/\"4d2-abc\"", true},
            {"\"other\", \"4d2-abc\"", true},
            {"\"other\",W/\"4d2-abc\" ", true},
            {"*", true},
            {"\"4d2-abc-gz\"", false},
            {"\"other\"", false},
            {"4d2-abc", false},  // unquoted is not the same tag
            {"", false},
    };
    for (const auto& [header, hit] : cases) EXPECT_EQ(noneMatchHits(header, tag), hit) << header;
}

}  // namespace
}  // namespace qb::server
