// The JSON reader and writer on arbitrary text. A text read once writes out as text that reads back to
// the same value (its second writing is the same bytes), and the verdict and the written text agree
// with nlohmann/json's, which wrote the game's records before. A text that is a decimal number reads
// as the C library's strtod and strtof read it, and so does the same number with 800 zeros put before
// its last digit (past the digits the reader keeps, where only a sticky digit is left of the rest).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzCheck.hpp"
#include "platform/Json.hpp"
#include "platform/JsonNumber.hpp"

namespace {

// Where the verdicts may differ: ours refuses nesting deeper than 256 levels, where nlohmann has no
// limit, and a NUL byte outside a string, where nlohmann stops reading as at the end of the text.
bool outsideComparison(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return true;
    int depth = 0;
    for (char c : text) {
        if (c == '[' || c == '{') depth++;
        if (depth > 256) return true;
        if (c == ']' || c == '}') depth--;
    }
    return false;
}

uint64_t bitsOf(double d) {
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// Texts strtod reads that the reader is meant to refuse: a leading '+' or space, hexadecimal,
// "inf" and "nan". Only the characters of a decimal are compared.
bool decimalCharacters(std::string_view text) {
    if (text.empty() || text[0] == '+') return false;
    for (char c : text)
        if (!std::strchr("-+.0123456789eE", c) || c == '\0') return false;
    return true;
}

void compareWithStrtod(const std::string& text) {
    char* end = nullptr;
    const double theirs = std::strtod(text.c_str(), &end);
    const bool whole = end == text.c_str() + text.size();
    const std::optional<double> ours = qb::json_number::readDouble(text);
    if (ours) {
        QB_FUZZ_CHECK(whole, "a number strtod does not read to its end");
        QB_FUZZ_CHECK(bitsOf(*ours) == bitsOf(theirs), "a decimal read differently from strtod");
        const std::optional<float> f = qb::json_number::readFloat(text);
        const float theirsFloat = std::strtof(text.c_str(), nullptr);
        QB_FUZZ_CHECK(f.has_value() == std::isfinite(theirsFloat), "a float refused or read past its range");
        if (f)
            QB_FUZZ_CHECK(std::memcmp(&*f, &theirsFloat, sizeof theirsFloat) == 0,
                          "a decimal read differently from strtof");
    } else if (whole && decimalCharacters(text)) {
        QB_FUZZ_CHECK(!std::isfinite(theirs), "a decimal refused that strtod reads as a finite value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (decimalCharacters(text)) {
        const std::string number(text);
        compareWithStrtod(number);
        const size_t last = number.find_last_of("0123456789", number.find_first_of("eE"));
        if (last != std::string::npos) compareWithStrtod(std::string(number).insert(last, 800, '0'));
    }
    std::string why;
    const qb::Json value = qb::Json::parse(text, &why);
    QB_FUZZ_CHECK(value.is_discarded() != why.empty(), "a refusal without a reason, or a reason for a value");

    const nlohmann::ordered_json theirs = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!outsideComparison(text))
        QB_FUZZ_CHECK(value.is_discarded() == theirs.is_discarded(), "accepted by one reader only");
    if (value.is_discarded()) return 0;

    const std::string once = value.dump();
    const qb::Json again = qb::Json::parse(once);
    QB_FUZZ_CHECK(!again.is_discarded(), "its own writing does not read back");
    QB_FUZZ_CHECK(again == value, "the value changed on a round trip");
    QB_FUZZ_CHECK(again.dump() == once, "written differently the second time");
    QB_FUZZ_CHECK(value.dump(2) == theirs.dump(2), "written differently from nlohmann/json");
    QB_FUZZ_CHECK(qb::Json::parse(value.dump(2)) == value, "the indented writing reads back differently");
    return 0;
}
