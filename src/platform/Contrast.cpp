/*
 * Compares colours by linearising each channel, weighting the three into a luminance and taking
 * the ratio of two luminances.
 */
#include "platform/Contrast.hpp"

#include <algorithm>
#include <cmath>

namespace qb {

namespace {
float linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float relativeLuminance(Color c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrastRatio(Color a, Color b) {
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero; white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color clearerOn(Color background, Color light, Color dark) {
    return contrastRatio(light, background) >= contrastRatio(dark, background) ? light : dark;
}

}  // namespace qb
