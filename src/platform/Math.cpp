#include "platform/Math.hpp"

namespace qb {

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
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * s.x, -sn * s.y, t.x, sn * s.x, cs * s.y, t.y};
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
