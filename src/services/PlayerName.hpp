#pragma once
// The rule for a name on the leader board, one for the game and its server: 3 to 16 characters,
// ASCII letters and digits, single spaces between words. Each refusal says what is wrong in words
// the pop-up shows as they stand and the server answers as its reason.
#include <cstddef>
#include <string_view>

namespace quibrant {

struct PlayerName {
    static constexpr std::size_t kMinLength = 3;
    static constexpr std::size_t kMaxLength = 16;

    /// What is wrong with `name`, or nullptr when it may be used.
    static const char* problem(std::string_view name);
    static bool valid(std::string_view name) { return problem(name) == nullptr; }
};

}  // namespace quibrant
