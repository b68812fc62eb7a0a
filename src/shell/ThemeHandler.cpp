/*
 * Without an AdManager the button press is ignored.
 */
#include "shell/ThemeHandler.hpp"

#include "services/AdManager.hpp"

namespace quibrant {

void ThemeHandler::ClickToChangeTheme() {
    if (AdManager* ads = AdManager::instance.get()) ads->ShowInterstitialAd();
}

}  // namespace quibrant
