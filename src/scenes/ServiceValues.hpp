#pragma once
// Scene-set values of the ad, configuration and review components.
#include <array>
#include <cstdint>

namespace quibrant::service_values {

// Paths on the game's own server (its origin comes from the port).
inline constexpr const char* kAdConfigPath = "/api/ad-config";
inline constexpr const char* kAppDataPath = "/api/app-data";

// Placeholders until the remote configuration replaces them; nothing loads before it does.
inline constexpr const char* kBannerID = "house-banner-1";
inline constexpr const char* kInterstitialID = "house-interstitial-1";
inline constexpr const char* kAppOpenID = "house-appopen-1";
inline constexpr const char* kRewardedVideoID = "house-rewarded-1";

inline constexpr bool kIsChildCategory = false;
inline constexpr bool kInternetConnectedAtStart = false;

// The breaks in play (counted over the installation's life) that ask for a review: early enough to
// reach a player who keeps playing, spaced so it is not asked twice in one sitting.
inline constexpr std::array<int32_t, 3> kAllRateInts{3, 10, 25};

inline constexpr int kForceUpdateOrder = 40;  // over everything, the toast included
inline constexpr const char* kForceUpdateTitle = "Update required";
inline constexpr const char* kForceUpdateBody = "A new version of the game is out.";
inline constexpr const char* kForceUpdateBody2 = "Update to keep playing.";
inline constexpr const char* kForceUpdateButton = "UPDATE";

}  // namespace quibrant::service_values
