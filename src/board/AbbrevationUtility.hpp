#pragma once
// Every number shown as text: plain below 1,000, else the truncated quotient with K, M, B or T.
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace quibrant {

struct AbbrevationUtility {
    /// Thresholds and suffixes, smallest first.
    static constexpr std::array<std::pair<int64_t, const char*>, 4> abbrevations{{
            {1'000, "K"},
            {1'000'000, "M"},
            {1'000'000'000, "B"},
            {1'000'000'000'000, "T"},
    }};

    static std::string AbbreviateNumber(int64_t number);
};

}  // namespace quibrant
