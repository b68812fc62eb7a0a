/*
 * Repaints the image on its own object from the current palette, keeping no copy of the colours,
 * so it can run as often as needed. The flat roles replace the hue but not the opacity.
 */
#include "shell/ThemeColor.hpp"

#include "shell/DataHandler.hpp"

namespace quibrant {

void ThemeColor::apply() {
    const DataHandler* data = DataHandler::inst.get();
    qb::Image* image = gameObject().getComponent<qb::Image>();
    if (!data || !image) return;
    const ThemePalette& p = data->currentPalette();
    const float alpha = image->color.a;  // a shade or a see-through panel keeps its opacity
    // A new role needs its own case here; without one its images would keep the colour they have.
    switch (role) {
        case Role::Backdrop:
            data->applyBackground(*image);
            return;
        case Role::Panel:
            image->color = p.panel.withAlpha(alpha);
            return;
        case Role::Button:
            image->color = p.button.withAlpha(alpha);
            return;
        case Role::QuietButton:
            image->color = p.quietButton.withAlpha(alpha);
            return;
        case Role::HudIcon:
            image->color = p.hudIcon.withAlpha(alpha);
            return;
    }
}

}  // namespace quibrant
