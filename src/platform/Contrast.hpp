#pragma once
// Legibility of one colour on another: the relative luminance and contrast ratio of the web's
// accessibility guidelines (1:1 to 21:1). Opacity is ignored: pass the colours as they end up on screen.
#include "platform/Math.hpp"

namespace qb {

float relativeLuminance(Color c);
/// (lighter + 0.05) / (darker + 0.05), whichever way round the two are given.
float contrastRatio(Color a, Color b);
/// Of `light` and `dark`, the one that stands out more on `background`.
Color clearerOn(Color background, Color light, Color dark);

}  // namespace qb
