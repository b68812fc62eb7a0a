#pragma once
// Small value types shared by the engine and the game: vectors, colours and a 2D affine transform.
#include <cmath>

namespace qb {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

/// The sine and cosine of an angle in radians, to within a float rounding of std::sin and std::cos.
/// The C library's float versions carry an argument reduction for angles of any size (2 KB of the
/// web build's code); every angle here is a tween's or a rotation's, reduced in double precision by
/// quarter turns instead. Angles beyond 2^50 radians, and infinities, give NaN.
struct SinCos {
    float sin, cos;
};
SinCos sinCos(float radians);

inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
/// Distance in the x-y plane, the only one the board measures.
inline float planarDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color rgb(unsigned hex, float alpha = 1) {
        return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f, alpha};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

Color hsvToRgb(float h, float s, float v, float a = 1);

/// Row-major 2x3 affine matrix: x' = a*x + b*y + tx, y' = c*x + d*y + ty.
struct Affine2 {
    float a = 1, b = 0, tx = 0;
    float c = 0, d = 1, ty = 0;

    static Affine2 trs(Vec2 t, float degrees, Vec2 s) {
        if (degrees == 0) return {s.x, 0, t.x, 0, s.y, t.y};
        return rotated(t, degrees, s);
    }
    static Affine2 rotated(Vec2 t, float degrees, Vec2 s);
    // Inline: the per-frame walk multiplies one matrix per object.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    /// The inverse; an all-zero matrix when there is none (a scale of 0 on some axis).
    Affine2 inverse() const;
    bool invertible() const { return a * d - b * c != 0; }
    constexpr bool operator==(const Affine2&) const = default;
};

}  // namespace qb
