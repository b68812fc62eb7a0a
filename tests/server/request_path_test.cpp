/*
 * Pins down how the raw path of a request becomes a name relative to the served folder, or is
 * refused. sanitizeRequestPath runs against a table of named cases, one generated test for each,
 * while percentDecode and asksForFolder have small tests of their own. Decoding happens exactly
 * once, and a path that a second decoding would turn into something forbidden is refused as well.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RequestPath.hpp"

namespace qb::server {
namespace {

// One row of the table. An empty relative is a valid answer, the root itself, and differs from
// nothing, which is a refusal.
struct PathCase {
    const char* name;
    std::string raw;
    std::optional<std::string> relative;  // nothing: answers 404
};

// Keeps test names and failure messages readable instead of a byte dump.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class SanitizeRequestPath : public testing::TestWithParam<PathCase> {};

TEST_P(SanitizeRequestPath, GivesTheRelativeNameOrRefuses) {
    EXPECT_EQ(sanitizeRequestPath(GetParam().raw), GetParam().relative);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, SanitizeRequestPath,
        testing::Values(PathCase{"Root", "/", ""}, PathCase{"PlainFile", "/index.html", "index.html"},
                        PathCase{"NestedFile", "/assets/app.js", "assets/app.js"},
                        PathCase{"EncodedSpaceDecodedOnce", "/my%20file.txt", "my file.txt"},
                        PathCase{"LiteralPercentAfterOneDecode", "/100%25.txt", "100%.txt"},
                        PathCase{"PlusStaysPlus", "/a+b.txt", "a+b.txt"},
                        PathCase{"RepeatedSlashesCollapse", "//assets///app.js", "assets/app.js"},
                        PathCase{"DotSegmentDropped", "/./assets/./app.js", "assets/app.js"},
                        PathCase{"FolderWithSlash", "/game/", "game"},
                        PathCase{"EncodedSlashIsASeparator", "/assets%2fapp.js", "assets/app.js"},
                        PathCase{"Empty", "", std::nullopt},
                        PathCase{"NoLeadingSlash", "index.html", std::nullopt},
                        PathCase{"DotDotAtStart", "/../secret.txt", std::nullopt},
                        PathCase{"DotDotInside", "/assets/../../secret.txt", std::nullopt},
                        PathCase{"DotDotAtEnd", "/assets/..", std::nullopt},
                        PathCase{"EncodedDotDot", "/%2e%2e/secret.txt", std::nullopt},
                        PathCase{"EncodedDotDotUpperCase", "/%2E%2E/secret.txt", std::nullopt},
                        PathCase{"HalfEncodedDotDot", "/.%2e/secret.txt", std::nullopt},
                        PathCase{"EncodedDotDotAndSlash", "/%2e%2e%2fsecret.txt", std::nullopt},
                        PathCase{"DoubleEncodedDotDot", "/%252e%252e/secret.txt", std::nullopt},
                        PathCase{"DoubleEncodedSlash", "/assets/x%252f..%252f..%252fsecret.txt",
                                 std::nullopt},
                        PathCase{"DoubleEncodedBesideLiteralPercent", "/%252e%252e/100%25", std::nullopt},
                        PathCase{"DoubleEncodedBackslash", "/assets%255c..%255csecret.txt", std::nullopt},
                        PathCase{"DoubleEncodedNul", "/index.html%2500.png", std::nullopt},
                        PathCase{"Backslash", "/assets\\..\\secret.txt", std::nullopt},
                        PathCase{"EncodedBackslash", "/..%5csecret.txt", std::nullopt},
                        PathCase{"EncodedNul", "/index.html%00.png", std::nullopt},
                        PathCase{"RawNul", std::string("/index.html\0.png", 16), std::nullopt},
                        PathCase{"MalformedEscape", "/%zz", std::nullopt},
                        PathCase{"TruncatedEscape", "/index.html%2", std::nullopt},
                        PathCase{"HiddenFile", "/.env", std::nullopt},
                        PathCase{"HiddenFolder", "/.git/config", std::nullopt},
                        PathCase{"EncodedHiddenFile", "/%2egit/config", std::nullopt}),
        [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST(PercentDecode, DecodesEachEscapeOnceAndRefusesMalformedOnes) {
    EXPECT_EQ(percentDecode("a%2Fb%2fc"), "a/b/c");
    // Only %25 is an escape here. The percent sign it yields is not read again together with the
    // 2e behind it.
    EXPECT_EQ(percentDecode("%252e"), "%2e");
    EXPECT_EQ(percentDecode("%C3%A9"), "\xC3\xA9");
    // The decoder itself lets a NUL byte through; refusing it is left to sanitizeRequestPath, as
    // its EncodedNul case shows.
    EXPECT_EQ(percentDecode("%00"), std::string(1, '\0'));
    // Fewer than two digits after the percent sign, or a digit that is not hexadecimal, refuses
    // the whole text instead of keeping the sign as it is.
    EXPECT_EQ(percentDecode("%"), std::nullopt);
    EXPECT_EQ(percentDecode("%4"), std::nullopt);
    EXPECT_EQ(percentDecode("%g0"), std::nullopt);
}

TEST(AsksForFolder, OnlyATrailingSlashCounts) {
    EXPECT_TRUE(asksForFolder("/"));
    EXPECT_TRUE(asksForFolder("/game/"));
    EXPECT_FALSE(asksForFolder("/game"));
    EXPECT_FALSE(asksForFolder(""));
}

}  // namespace
}  // namespace qb::server
