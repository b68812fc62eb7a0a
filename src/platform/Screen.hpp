#pragma once
// The screen and the main camera. The camera is orthographic and shows at least a 10-unit-tall,
// 5.625-unit-wide world rectangle centred on the origin; the canvas works in reference pixels of
// 1080 x 1920 fitted inside the screen the same way, so one world unit is 192 canvas units.
#include "platform/Math.hpp"

namespace qb {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;
constexpr float kWorldHeight = 10;
constexpr float kWorldPerCanvasUnit = kWorldHeight / kReferenceHeight;

namespace screen {
/// Size in CSS (logical) pixels and the device pixel ratio.
void setSize(float width, float height, float devicePixelRatio = 1);
float width();
float height();
float devicePixelRatio();
/// Screen pixels per canvas unit.
float scale();
/// The whole screen in canvas units (at least 1080 x 1920, larger on one axis).
Vec2 canvasSize();
/// The player asked the system for less motion: decorations stand still and flights are short.
void setReducedMotion(bool reduced);
bool reducedMotion();
/// Every text is drawn this many times its font size (the player's larger-text choice); 1 by default.
void setTextScale(float scale);
float textScale();
}  // namespace screen

namespace camera {
Vec3 screenToWorld(Vec2 pixel);
Vec2 worldToScreen(Vec3 world);
/// World units per screen pixel.
float worldPerPixel();
}  // namespace camera

}  // namespace qb
