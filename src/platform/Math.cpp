#include "platform/Math.hpp"

namespace qb {

SinCos sinCos(float radians) {
    constexpr double kHalfPi = 1.57079632679489661923;
    const double x = radians;
    if (!(std::fabs(x) < 0x1p50)) return {NAN, NAN};
    // x = q quarter turns + r, |r| <= pi/4; the double product's error stays far below a float's
    // rounding for every angle a float can tell apart from its neighbours at this size.
    const double q = std::nearbyint(x / kHalfPi);
    const double r = x - q * kHalfPi, r2 = r * r;
    // Taylor series to r^11 and r^10: their first dropped terms are under 2e-10 at pi/4.
    const double s =
            r *
            (1 + r2 * (-1 / 6.0 +
                       r2 * (1 / 120.0 + r2 * (-1 / 5040.0 + r2 * (1 / 362880.0 + r2 * (-1 / 39916800.0))))));
    const double c =
            1 + r2 * (-1 / 2.0 +
                      r2 * (1 / 24.0 + r2 * (-1 / 720.0 + r2 * (1 / 40320.0 + r2 * (-1 / 3628800.0)))));
    switch (static_cast<int>(q - 4 * std::floor(q / 4))) {
        case 0:
            return {static_cast<float>(s), static_cast<float>(c)};
        case 1:
            return {static_cast<float>(c), static_cast<float>(-s)};
        case 2:
            return {static_cast<float>(-s), static_cast<float>(-c)};
        default:
            return {static_cast<float>(-c), static_cast<float>(s)};
    }
}

Color hsvToRgb(float h, float s, float v, float a) {
    h = h - std::floor(h);
    float i = std::floor(h * 6);
    float f = h * 6 - i;
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

Affine2 Affine2::rotated(Vec2 t, float degrees, Vec2 s) {
    float rad = degrees * 3.14159265358979f / 180.0f;
    const SinCos sc = sinCos(rad);
    return {sc.cos * s.x, -sc.sin * s.y, t.x, sc.sin * s.x, sc.cos * s.y, t.y};
}

Affine2 Affine2::inverse() const {
    float det = a * d - b * c;
    if (det == 0) return Affine2{0, 0, 0, 0, 0, 0};
    float inv = 1.0f / det;
    Affine2 m;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = -(m.a * tx + m.b * ty);
    m.ty = -(m.c * tx + m.d * ty);
    return m;
}

}  // namespace qb
