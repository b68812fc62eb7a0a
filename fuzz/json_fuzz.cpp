// The JSON reader and writer on arbitrary text. A text read once writes out as text that reads back to
// the same value (its second writing is the same bytes), and the verdict and the written text agree
// with nlohmann/json's, which wrote the game's records before.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "FuzzCheck.hpp"
#include "platform/Json.hpp"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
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
