#include "services/PlayerName.hpp"

namespace quibrant {

const char* PlayerName::problem(std::string_view name) {
    // The characters first: a name of accented letters is refused for them, not for its byte count.
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '))
            return "A name takes only letters A to Z, digits and spaces.";
    if (name.size() < kMinLength) return "A name needs at least 3 characters.";
    if (name.size() > kMaxLength) return "A name has at most 16 characters.";
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == ' ' && (i == 0 || i + 1 == name.size() || name[i + 1] == ' '))
            return "Spaces go only between words, one at a time.";
    return nullptr;
}

}  // namespace quibrant
