#pragma once
// Scene-set values of the splash screen and of the consent and push components.
namespace quibrant::splash_values {

inline constexpr const char* kTitle = "QUIBRANT";
inline constexpr float kTitleFontSize = 150;
inline constexpr float kTitleY = 260;  // above the centre, in reference pixels
inline constexpr float kBarWidth = 720;
inline constexpr float kBarHeight = 36;
inline constexpr float kBarY = -420;
inline constexpr unsigned kBarTrackColor = 0x2C3650;
inline constexpr unsigned kBarFillColor = 0x5FD08B;
inline constexpr float kLoadingFontSize = 56;
inline constexpr float kLoadingY = -500;

// The app's identifier at the push service (the house push service of our own server).
inline constexpr const char* kPushAppId = "quibrant-house-push";
inline constexpr const char* kPushAppIdiOS = "quibrant-house-push-ios";

}  // namespace quibrant::splash_values
