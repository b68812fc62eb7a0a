#pragma once
// The game scene's theme switcher: how many themes the list offers, and the button that brings an
// interstitial ad. The colours themselves travel with DataHandler's colour sets.
#include <cstdint>

#include "platform/Component.hpp"

namespace quibrant {

class ThemeHandler : public qb::Behaviour<ThemeHandler> {
public:
    int32_t maxTheme = 0;

    /// Asks for an interstitial ad, and does nothing else.
    void ClickToChangeTheme();
};

}  // namespace quibrant
