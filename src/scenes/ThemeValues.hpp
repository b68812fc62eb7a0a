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
    /// The lightest colour the background picture shows where texts stand on it (the interface's rows,
    /// the start screen, the tutorial's lines): what their contrast is measured against. The picture's
    /// painter (the web port's icons.js) keeps to it.
    unsigned backdropLight;
};

constexpr std::array<Theme, 6> kThemes{{
        // Buttons carry white labels: each button colour gives them at least 4.5:1.
        {"Midnight", "bg-midnight", 0x2A3450, 0x2E71DE, 0x4A5573, 0x9AA6C8, false, 0, 0x2A4071},
        {"Lagoon", "bg-lagoon", 0x124259, 0x137F95, 0x2B5F74, 0x8FD3E4, false, 100, 0x1B5F72},
        {"Sunset", "bg-sunset", 0x4A2850, 0xCA4B28, 0x6B4565, 0xF2B8A0, false, 250, 0x6A2D60},
        {"Forest", "bg-forest", 0x1E3A2A, 0x34844C, 0x3C5C46, 0xA8D4AE, true, 0, 0x385E43},
        {"Candy", "bg-candy", 0x55285A, 0xCA3D8D, 0x754879, 0xF0B6DA, false, 500, 0x7D4577},
        {"Aurora", "bg-aurora", 0x15293A, 0x1B8270, 0x335068, 0x9BE8D4, true, 0, 0x1A5950},
}};

// --- switches of the settings pop-up ---
constexpr unsigned kToggleOnColor = 0x2FA36B;
constexpr unsigned kToggleOffColor = 0x5A6378;

}  // namespace quibrant::theme_values
