#pragma once
// Marks an image as themed: as it is enabled, and whenever the theme changes, it takes its role's
// colour from the current theme (the backdrop role takes the theme's background picture).
#include "platform/Component.hpp"
#include "platform/Ui.hpp"

namespace quibrant {

class ThemeColor : public qb::Behaviour<ThemeColor> {
public:
    enum class Role { Backdrop, Panel, Button, QuietButton, HudIcon };
    Role role = Role::Panel;

    void onEnable() override { apply(); }
    /// Recolours the image on this object for the current theme; nothing without a DataHandler.
    void apply();
};

}  // namespace quibrant
