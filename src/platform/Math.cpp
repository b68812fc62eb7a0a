#include "platform/Math.hpp"

namespace qb {

Color hsvToRgb(float h, float s, float v, float a) {
    h = h - std::floor(h);
    float i = std::floor(h * 6);
    float f = h * 6 - i;
    float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

Affine2 Affine2::trs(Vec2 t, float degrees, Vec2 s) {
    Affine2 m;
    if (degrees == 0) {
        m.a = s.x;
        m.d = s.y;
    } else {
        float rad = degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        m.a = cs * s.x;
        m.b = -sn * s.y;
        m.c = sn * s.x;
        m.d = cs * s.y;
    }
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 m;
    m.a = a * o.a + b * o.c;
    m.b = a * o.b + b * o.d;
    m.tx = a * o.tx + b * o.ty + tx;
    m.c = c * o.a + d * o.c;
    m.d = c * o.b + d * o.d;
    m.ty = c * o.tx + d * o.ty + ty;
    return m;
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
