/*
 * Shortens a number by integer division with the largest threshold it reaches: 1,999,999 becomes
 * 1M.
 */
#include "board/AbbrevationUtility.hpp"

namespace quibrant {

std::string AbbrevationUtility::AbbreviateNumber(int64_t number) {
    // Negative numbers leave here unshortened: -5,000 becomes -5000.
    if (number < 1'000) return std::to_string(number);
    for (auto it = abbrevations.rbegin(); it != abbrevations.rend(); ++it)
        if (number >= it->first) return std::to_string(number / it->first) + it->second;
    return std::to_string(number);
}

}  // namespace quibrant
