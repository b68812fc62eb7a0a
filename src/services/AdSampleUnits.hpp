#pragma once
// The house ad network's published sample units, which test mode puts in place of the configured ones.

namespace quibrant::ad_sample_units {

inline constexpr const char* kBanner = "house-test-banner";
inline constexpr const char* kInterstitial = "house-test-interstitial";
inline constexpr const char* kRewarded = "house-test-rewarded";
inline constexpr const char* kAppOpen = "house-test-appopen";

}  // namespace quibrant::ad_sample_units
