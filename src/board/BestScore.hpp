#pragma once
// The best score ever reached, kept in the store as a 64-bit preference in two halves. The game never
// stores one below 0 or above the score's cap, so such a value can only come from damage: it reads as
// 0 and stays as it is until a new best replaces it.
#include <cstdint>

namespace quibrant {

struct BestScore {
    static constexpr const char* kKey = "BestScore";

    /// The stored best, or 0 when the store holds none or one out of range.
    static int64_t get();
    /// Stores `score` when it beats the best read by get().
    static void raise(int64_t score);
};

}  // namespace quibrant
