#pragma once
// The themes' pictures and colours, app-wide. Entry i of `allBgSprites` is the background of theme i,
// entry i of `themeColors` its colour set for the screens. Any scene shows the current theme by giving
// its background and its panels and buttons a ThemeColor (they take the theme as they are enabled),
// and follows a change of theme through ApplyCurrentTheme.
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

/// What a theme colours on the screens; block colours are the same in every theme.
struct ThemePalette {
    qb::Color panel;        ///< pop-up panels and bars
    qb::Color button;       ///< main buttons
    qb::Color quietButton;  ///< secondary buttons
    qb::Color hudIcon;      ///< icons standing on the bare background
};

class DataHandler : public qb::Behaviour<DataHandler> {
public:
    static inline qb::Ref<DataHandler> inst;

    std::vector<std::string> allBgSprites;
    std::vector<ThemePalette> themeColors;

    void awake() override;

    /// The number of themes (entries of `allBgSprites`).
    int themeCount() const { return static_cast<int>(allBgSprites.size()); }
    /// The stored current theme when it names a theme, else theme 0 (the store may hold anything).
    int currentThemeIndex() const;
    /// The background picture of the current theme.
    const std::string& currentBackground() const;
    const ThemePalette& currentPalette() const;
    /// Shows the current theme's background on `bg`.
    void applyBackground(qb::Image& bg) const;
    /// Recolours every ThemeColor of the loaded scenes (active or not) for the current theme.
    void ApplyCurrentTheme() const;
};

}  // namespace quibrant
