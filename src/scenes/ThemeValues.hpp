#pragma once
// The themes as the scenes set them: background pictures (drawn by the ports by name), colour sets,
// prices and video unlocks. Theme 0 is free; block colours are the same in every theme.
#include <array>
#include <cstdint>

namespace quibrant::theme_values {

struct Theme {
    const char* name;        ///< shown in the theme list
    const char* background;  ///< picture name
    unsigned panel, button, quietButton, hudIcon;
    bool byVideo;
    int32_t price;  ///< coins, when not unlocked by a video
};

constexpr std::array<Theme, 6> kThemes{{
        {"Midnight", "bg-midnight", 0x2A3450, 0x3D7BE0, 0x4A5573, 0x9AA6C8, false, 0},
        {"Lagoon", "bg-lagoon", 0x124259, 0x1796B0, 0x2B5F74, 0x8FD3E4, false, 100},
        {"Sunset", "bg-sunset", 0x4A2850, 0xD9603F, 0x6B4565, 0xF2B8A0, false, 250},
        {"Forest", "bg-forest", 0x1E3A2A, 0x3A9455, 0x3C5C46, 0xA8D4AE, true, 0},
        {"Candy", "bg-candy", 0x55285A, 0xCC4592, 0x754879, 0xF0B6DA, false, 500},
        {"Aurora", "bg-aurora", 0x15293A, 0x23A891, 0x335068, 0x9BE8D4, true, 0},
}};

// --- switches of the settings pop-up ---
constexpr unsigned kToggleOnColor = 0x2FA36B;
constexpr unsigned kToggleOffColor = 0x5A6378;

}  // namespace quibrant::theme_values
