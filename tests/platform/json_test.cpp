// The game's JSON value against nlohmann/json, which wrote every stored record and snapshot before it:
// the same text for the same value (numbers, escapes, key order), the same verdict on what parses,
// exact integers at the 64-bit limits, and doubles that survive a write and a read unchanged.
#include "platform/Json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/JsonNumber.hpp"

namespace qb {
namespace {

using Theirs = nlohmann::ordered_json;

// memcpy reinterprets the bits without breaking the aliasing rules. A pattern may come out as NaN
// or an infinity, so callers that need a number must check.
double fromBits(uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Comparing through this is stricter than == on doubles: 0.0 and -0.0 are equal as numbers but
// differ here in the sign bit, so a lost minus sign shows.
uint64_t bitsOf(double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

std::string ours(double d) { return Json(d).dump(); }
std::string theirs(double d) { return Theirs(d).dump(); }

TEST(JsonDump, DoublesPrintAsTheStoredTextsAlwaysHave) {
    const double denormalMin = std::numeric_limits<double>::denorm_min();
    // The powers of ten near 1e-5 and 1e15 sit where a printer changes between plain and exponent
    // form. 9007199254740993.0 is 2^53 + 1, which no double holds, so it is stored as
    // 9007199254740992. A widened 0.1f is not the double 0.1 and needs more digits,
    // 0.10000000149011612.
    const double cases[] = {0.0,
                            -0.0,
                            12.0,
                            0.1,
                            1e21,
                            1e-5,
                            1e-4,
                            0.001,
                            1e15,
                            1e16,
                            123456789012345.0,
                            1234567890123456.0,
                            1.5,
                            -2.75,
                            3.0e-7,
                            5e-324,
                            denormalMin * 3,
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(),
                            1.0 / 3,
                            2.0 / 3,
                            9007199254740993.0,
                            static_cast<double>(0.1f),
                            static_cast<double>(-3.7f),
                            100.0,
                            1e100,
                            1e-100,
                            1e308,
                            4.35,
                            0.3,
                            1e22,
                            1e23,
                            5e-310,
                            2.2250738585072009e-308};
    for (double d : cases) EXPECT_EQ(ours(d), theirs(d)) << "bits " << std::hex << bitsOf(d);
}

// JSON has no spelling for these values, so the text is fixed here instead of being taken from the
// other library.
TEST(JsonDump, NonFiniteDoublesPrintAsNull) {
    for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(Json(d).dump(), "null");
}

// Random bit patterns cover every exponent; floats widened to double are what the game's positions,
// pitches and rectangles are.
TEST(JsonDump, RandomDoublesMatchAndReadBackExactly) {
    // The fixed seed gives the same sequence on each run, so a failing value can be reproduced
    // from the printed bits.
    std::mt19937_64 rng(20240607);
    std::uniform_real_distribution<float> screen(-2000.0f, 2000.0f);
    for (int i = 0; i < 200000; ++i) {
        // Odd rounds take raw bit patterns, even rounds a float from the screen range widened to
        // double.
        const double d = i % 2 ? fromBits(rng()) : static_cast<double>(screen(rng));
        // An exponent field of all ones is NaN or an infinity, which prints as null and so has no
        // number to read back.
        if (!std::isfinite(d)) continue;
        const std::string text = ours(d);
        ASSERT_EQ(text, theirs(d)) << "bits " << std::hex << bitsOf(d);
        const std::optional<double> back = json_number::readDouble(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(bitsOf(*back), bitsOf(d)) << text;
    }
}

TEST(JsonDump, IntegersStringsAndContainersMatch) {
    Json mine = Json::object();
    Theirs ref = Theirs::object();
    // Writes one value to both objects under the same key and in the same order. Since the dumps
    // are compared as whole text, a difference in member order fails just like a difference in a
    // value.
    auto both = [&](const char* key, auto value) {
        mine[key] = value;
        ref[key] = value;
    };
    both("zero", 0);
    both("min", std::numeric_limits<int64_t>::min());
    both("max", std::numeric_limits<int64_t>::max());
    both("umax", std::numeric_limits<uint64_t>::max());
    both("size", size_t{40});
    both("float", 0.5f);
    both("yes", true);
    both("text", std::string("quote \" backslash \\ slash / tab \t nl \n cr \r bs \b ff \f"));
    both("controls", std::string("\x01\x1f\x7f", 3));
    // The explicit length keeps the zero byte and what follows it; built from the bare literal,
    // the string would end after "a".
    both("nul", std::string("a\0b", 3));
    both("utf8", std::string("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    both("b", std::string("order is insertion order, not sorted"));
    both("a", nullptr);
    mine["list"] = Json::array();
    ref["list"] = Theirs::array();
    for (int i : {1, -2, 3}) mine["list"].push_back(i), ref["list"].push_back(i);
    mine["nested"] = Json{{"empty", Json::object()}, {"none", Json::array()}};
    ref["nested"] = Theirs{{"empty", Theirs::object()}, {"none", Theirs::array()}};
    // The compact form and two indent widths are compared, because the empty containers and nested
    // levels added above are laid out differently once indentation is on.
    EXPECT_EQ(mine.dump(), ref.dump());
    EXPECT_EQ(mine.dump(1), ref.dump(1));
    EXPECT_EQ(mine.dump(4), ref.dump(4));
}

TEST(JsonDump, InvalidUtf8BecomesReplacementCharacters) {
    // A sequence that starts well and is then broken gives one replacement for the part read so
    // far: E2 82 before z gives one, and z survives. A second byte that its lead byte does not
    // allow gives one for each byte: E0 80 80 gives three.
    const std::pair<std::string, std::string> cases[] = {
            {"\xFF", "\xEF\xBF\xBD"},
            {"a\x80z", "a\xEF\xBF\xBDz"},
            {"\xC3", "\xEF\xBF\xBD"},                                  // cut at the end
            {"\xE2\x82z", "\xEF\xBF\xBDz"},                            // one for the whole unfinished start
            {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong: each byte alone
            {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
            {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
            {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
            {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
            {"\xE2\x82\xC3\xA9", "\xEF\xBF\xBD\xC3\xA9"},  // the byte that breaks a sequence starts anew
    };
    for (const auto& [in, replaced] : cases) {
        const std::string text = Json(in).dump();
        EXPECT_EQ(text, "\"" + replaced + "\"");
        // The other library throws on invalid UTF-8 by default, so the replace handler has to be
        // named. The arguments before it ask for compact output without escaping non-ASCII text.
        EXPECT_EQ(text, Theirs(in).dump(-1, ' ', false, Theirs::error_handler_t::replace));
        EXPECT_FALSE(Json::parse(text).is_discarded()) << "the output is valid JSON";
    }
}

TEST(JsonParse, AcceptsAndRefusesWhatTheStrictReaderDid) {
    // The table holds only texts. The expected verdict for each comes from the other library at
    // run time, so a text's place in the list decides nothing.
    const char* cases[] = {"null", "true", "false", "0", "-0", "12", "-12.5e3", "1E+2", "1e-2", "0.5", "\"\"",
                           "[]", "{}", " \t\r\n[1, 2 ,3]\n", "{\"a\":{\"b\":[null,{}]}}",
                           "\"\\u00e9\\ud83d\\ude00\\/\\b\"", "\xEF\xBB\xBF{\"bom\":1}", "\"\xC3\xA9\"",
                           "1e400", "-1e400", "1e-400", "123456789012345678901234567890",
                           // refused
                           "", " ", "nul", "True", "01", "-", "1.", ".5", "+1", "1e", "1e+", "0x10", "[1,]",
                           "{\"a\":1,}", "{a:1}", "{\"a\" 1}", "[1 2]", "\"\\x\"", "\"\\u12\"", "\"\\ud800\"",
                           "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"tab\there\"", "\"\xFF\"", "\"\xC0\xAF\"",
                           "\"\xED\xA0\x80\"", "[1]x", "{} {}", "\"unterminated", "[", "{\"a\":", "NaN",
                           "Infinity", "'a'", "// note\n1", "\xEF\xBB"};
    for (const char* text : cases) {
        std::string why;
        const Json mine = Json::parse(text, &why);
        // The last argument turns exceptions off, so a refused text gives a discarded value that
        // can be compared with ours.
        const Theirs ref = Theirs::parse(text, nullptr, false);
        ASSERT_EQ(mine.is_discarded(), ref.is_discarded()) << '"' << text << "\" " << why;
        // The message must be set exactly when the text is refused. It is declared inside the
        // loop, so nothing is left over from the previous text.
        EXPECT_EQ(why.empty(), !mine.is_discarded()) << text;
        if (!ref.is_discarded()) {
            EXPECT_EQ(mine.dump(), ref.dump()) << text;
        }
    }
}

TEST(JsonParse, IntegersStayExactUpToSixtyFourBits) {
    struct Case {
        const char* text;
        Json::Type type;
    };
    // A whole number without a minus sign is Unsigned up to 2^64 - 1, and a negative one is
    // Integer down to -2^63. One step beyond either end becomes Float, as does a number with a
    // fraction part, even 1.0.
    const Case cases[] = {{"9223372036854775807", Json::Type::Unsigned},
                          {"-9223372036854775808", Json::Type::Integer},
                          {"-9223372036854775809", Json::Type::Float},
                          {"18446744073709551615", Json::Type::Unsigned},
                          {"18446744073709551616", Json::Type::Float},
                          {"1125899906842624", Json::Type::Unsigned},
                          {"-1", Json::Type::Integer},
                          {"1.0", Json::Type::Float}};
    for (const Case& c : cases) {
        const Json mine = Json::parse(c.text);
        const Theirs ref = Theirs::parse(c.text);
        EXPECT_EQ(mine.type(), c.type) << c.text;
        EXPECT_EQ(mine.is_number_unsigned(), ref.is_number_unsigned()) << c.text;
        EXPECT_EQ(mine.is_number_integer(), ref.is_number_integer()) << c.text;
        EXPECT_EQ(mine.dump(), ref.dump()) << c.text;
        if (ref.is_number_integer()) {
            // This also covers 18446744073709551615, which does not fit int64_t: the conversion
            // wraps to -1, and both sides must agree on that.
            EXPECT_EQ(mine.get<int64_t>(), ref.get<int64_t>()) << c.text;
        }
    }
}

TEST(JsonParse, RepeatedKeysKeepTheFirstPlaceAndTheLastValue) {
    const char* text = R"({"b":1,"a":2,"b":3,"c":4,"a":5,"b":6})";
    EXPECT_EQ(Json::parse(text).dump(), Theirs::parse(text).dump());
    // b takes 1, then 3, then 6 in its first place, and a goes from 2 to 5. The literal pins this
    // rule apart from the other library's behaviour.
    EXPECT_EQ(Json::parse(text).dump(), R"({"b":6,"a":5,"c":4})");
}

TEST(JsonParse, NestingDeeperThanTheLimitIsRefusedWithoutRunningOutOfStack) {
    // A depth of 3 gives "[[[]]]". The depths used pin that 256 levels are accepted and that
    // 100000 fail with a message; the exact limit between them is left open.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_FALSE(Json::parse(nested(256)).is_discarded());
    std::string why;
    EXPECT_TRUE(Json::parse(nested(100000), &why).is_discarded());
    EXPECT_NE(why.find("nested too deep"), std::string::npos) << why;
}

TEST(JsonParse, ErrorsSayWhereAndWhat) {
    std::string why;
    // Lines and columns count from 1. On the second line, two spaces, the quoted key, the colon
    // and a space fill columns 1 to 7, so the bad word starts at 8.
    Json::parse("{\n  \"a\": tru\n}", &why);
    EXPECT_EQ(why, "JSON parse error at line 2, column 8: expected a value");
    // The same string is passed again, so the new message must replace the old one, not be
    // appended to it. The input has three characters, hence column 4 for its end.
    Json::parse("[1,", &why);
    EXPECT_EQ(why, "JSON parse error at line 1, column 4: unexpected end of input; expected a value");
}

// Long digit strings and values at the format's edges round exactly as strtod does.
TEST(JsonNumber, ReadsDecimalsToTheNearestDoubleAndFloat) {
    // Several texts sit beside a rounding boundary. 2.4703282292062327e-324 is just under half the
    // smallest subnormal and gives 0, while the next one ends in 8 and gives that subnormal.
    // 3.4028235677973366e38 is just under the point where a float overflows: rounded to a double
    // first it would land on the tie and become infinite, so a float has to be rounded straight
    // from the digits.
    const char* cases[] = {"0.1",
                           "2.2250738585072011e-308",
                           "2.2250738585072012e-308",
                           "4.9406564584124654e-324",
                           "2.4703282292062327e-324",
                           "2.4703282292062328e-324",
                           "1.7976931348623157e308",
                           "1.7976931348623158e308",
                           "9007199254740993",
                           "9007199254740992.5000000000000000001",
                           "0.000000000000000000000000000000000000000000001",
                           "3.4028235677973366e38",
                           "1.00000005960464477539062499",
                           "1.000000059604644775390625",
                           "1.4e-45",
                           "7e-46",
                           "123456789012345678901234567890e-30",
                           "0.30000000000000001665334536937734810635447502136230468750000000000000000001"};
    for (const char* text : cases) {
        const std::optional<double> d = json_number::readDouble(text);
        ASSERT_TRUE(d.has_value()) << text;
        EXPECT_EQ(bitsOf(*d), bitsOf(std::strtod(text, nullptr))) << text;
        const std::optional<float> f = json_number::readFloat(text);
        // A text too large for a float makes strtof return infinity. Such texts are skipped here,
        // and the refusal itself is checked after the loop with 3.5e38.
        if (std::isfinite(std::strtof(text, nullptr))) {
            ASSERT_TRUE(f.has_value()) << text;
            EXPECT_EQ(*f, std::strtof(text, nullptr)) << text;
        }
    }
    EXPECT_FALSE(json_number::readDouble("1.8e308"));
    EXPECT_FALSE(json_number::readFloat("3.5e38"));
    EXPECT_FALSE(json_number::readDouble("1e"));
    EXPECT_FALSE(json_number::readDouble("."));
    // This exponent is too long for a 64-bit integer. It must still count as hugely negative and
    // give zero, not wrap round or be refused.
    EXPECT_EQ(json_number::readDouble("1e-99999999999999999999"), 0.0);
}

TEST(JsonNumber, RandomDecimalsRoundAsStrtodDoes) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 50000; ++i) {
        std::string text = std::to_string(rng() % 100000000000000000ULL);
        const int digits = 1 + static_cast<int>(rng() % 40);
        // The text has at most 17 digits, so this only ever shortens it; a larger draw leaves it
        // whole.
        text.resize(std::min<size_t>(text.size(), static_cast<size_t>(digits)));
        // With a single digit this gives a form such as "7.e12". strtod takes it, so the reader
        // must too, although a JSON document may not contain it.
        if (rng() % 2) text.insert(1, ".");
        // Exponents run from -350 to 349, past both ends of the double range, so results that fall
        // to zero and results that overflow both occur.
        text += "e" + std::to_string(static_cast<int>(rng() % 700) - 350);
        const double expected = std::strtod(text.c_str(), nullptr);
        const std::optional<double> d = json_number::readDouble(text);
        // On overflow strtod returns infinity, whereas readDouble must return no value.
        if (!std::isfinite(expected)) {
            EXPECT_FALSE(d.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << text;
        ASSERT_EQ(bitsOf(*d), bitsOf(expected)) << text;
    }
}

// Past the 800 digits the reader keeps, a nonzero digit only says "a little more": it must land after
// the kept digits, zeros among them included, and never move up to the last nonzero one.
TEST(JsonNumber, DigitsPastTheKeptOnesRoundAsStrtodDoes) {
    const std::string zeros(800, '0');
    struct Case {
        const char* name;
        std::string text;
    };
    // In the tie case, 9007199254740993 alone would round to the even neighbour 9007199254740992.
    // The 1 after 800 zeros puts the value above the tie, so the result must be 9007199254740994.
    // If that digit were dropped the answer would be too low, and if it were moved up next to the
    // kept digits the value itself would change.
    const Case cases[] = {
            {"0.1, 800 zeros, 1", "0.1" + zeros + "1"},
            {"1.5, 800 zeros, 1", "1.5" + zeros + "1"},
            {"an integer of 802 digits scaled back to one", "1" + zeros + "1e-801"},
            {"the smallest subnormal, 800 zeros, 1", "4.9406564584124654" + zeros + "1e-324"},
            {"half the smallest subnormal and a little more", "2.4703282292062327" + zeros + "1e-324"},
            {"just above a tie between 2^53 and 2^53 + 2", "9007199254740993." + zeros + "1"},
            {"just below that tie", "9007199254740992." + std::string(850, '9')},
            {"the largest double, 800 zeros, 1", "1.7976931348623157" + zeros + "1e308"},
    };
    for (const Case& c : cases) {
        const double expected = std::strtod(c.text.c_str(), nullptr);
        const std::optional<double> d = json_number::readDouble(c.text);
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(bitsOf(*d), bitsOf(expected)) << c.name << ": " << *d << " for " << expected;
        const std::optional<float> f = json_number::readFloat(c.text);
        const float expectedFloat = std::strtof(c.text.c_str(), nullptr);
        if (std::isfinite(expectedFloat)) {
            ASSERT_TRUE(f.has_value()) << c.name;
            EXPECT_EQ(*f, expectedFloat) << c.name;
        }
    }

    // A few leading digits, a long run of zeros across the 800th digit, then more digits.
    std::mt19937_64 rng(17);
    for (int i = 0; i < 3000; ++i) {
        std::string text = std::to_string(1 + rng() % 999999999);
        text.resize(1 + rng() % text.size());
        // At most nine digits are there so far, so the subtraction cannot wrap. The padded length
        // is 770 to 829, which puts the tail digits before, on or after the 800th place.
        text.append(770 + rng() % 60 - text.size(), '0');
        for (int tail = 1 + static_cast<int>(rng() % 3); tail > 0; --tail) text += char('0' + rng() % 10);
        if (rng() % 2) text.insert(1 + rng() % 5, ".");
        // Exponents run from -1100 to 299. Without a point the digits alone are worth about 10^770
        // or more, so the low end is needed to bring such values back into range and below it.
        text += "e" + std::to_string(static_cast<int>(rng() % 1400) - 1100);
        const double expected = std::strtod(text.c_str(), nullptr);
        const std::optional<double> d = json_number::readDouble(text);
        if (!std::isfinite(expected)) {
            EXPECT_FALSE(d.has_value()) << text;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << text;
        ASSERT_EQ(bitsOf(*d), bitsOf(expected)) << text;
        const float expectedFloat = std::strtof(text.c_str(), nullptr);
        if (std::isfinite(expectedFloat)) {
            // Comparing the optional with a float fails both when no value came back and when the
            // value is wrong.
            ASSERT_EQ(json_number::readFloat(text), expectedFloat) << text;
        }
    }
}

TEST(JsonValue, ReadsAndWritesThroughTheAccessors) {
    Json v = Json::parse(R"({"n":3,"list":[1,"x",null],"s":"t"})");
    EXPECT_EQ(v.at("n").get<int>(), 3);
    // The two lookups differ on a missing key: at() gives a Null value that can be read further,
    // while find() gives a null pointer that must be tested first.
    EXPECT_EQ(v.at("missing").type(), Json::Type::Null);
    EXPECT_EQ(v.find("missing"), nullptr);
    EXPECT_EQ(v.at("list").size(), 3u);
    EXPECT_EQ(v.at("s").str(), "t");
    EXPECT_EQ(v.at("s").get<int>(), 0) << "a value of another kind reads as zero";
    // A braced list holding one key and value pair builds an object, so one {"k":1.5} is appended,
    // not an array of two.
    v["list"].push_back(Json{{"k", 1.5}});
    v["new"] = "added";
    EXPECT_EQ(v.dump(), R"({"n":3,"list":[1,"x",null,{"k":1.5}],"s":"t","new":"added"})");
    Json copy = v;
    copy["n"] = 4;
    EXPECT_EQ(v.at("n"), 3) << "a copy is deep";
    // The source lives inside the value being assigned to. The assignment must take the list out
    // before it releases the old object, or it would read a destroyed member.
    v = std::move(v["list"]);
    EXPECT_EQ(v.dump(), R"([1,"x",null,{"k":1.5}])") << "a member can replace its parent";
    // The left side is parsed as Unsigned and the right side is a Float, so equality must look
    // past the stored type.
    EXPECT_EQ(Json::parse("1"), Json(1.0)) << "numbers compare by value";
    EXPECT_NE(Json::parse("[1,2]"), Json::parse("[2,1]"));
}

}  // namespace
}  // namespace qb
