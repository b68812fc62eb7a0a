#pragma once
// The rules every chain follows, on the board and in the tutorial alike: which number may join a chain,
// and what a chain merges into.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/GameData.hpp"

namespace quibrant::chain_rule {

/// Whether a block carrying `next` may join a chain of `length` blocks whose last carries `last`: the
/// second block equals the first, a later one equals the last or doubles it.
constexpr bool canFollow(int64_t last, int64_t next, int length) {
    return next == last || (length >= 2 && next / 2 == last);
}

/// What a chain whose numbers add up to `sum` merges into: the largest power of two not above the
/// sum, at most GameData::kMaxNumber (a lone block, or an empty chain, gives 1).
constexpr int64_t mergedValue(int64_t sum) {
    if (sum < 2) return 1;
    return std::min(static_cast<int64_t>(std::bit_floor(static_cast<uint64_t>(sum))), GameData::kMaxNumber);
}

}  // namespace quibrant::chain_rule
