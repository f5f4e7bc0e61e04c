#pragma once
// Small value types of the 2D runtime: points and sizes in design pixels
// (1920x1080 canvas, y down), rectangles, colours and 2D affine transforms.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tlw {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return { x + o.x, y + o.y }; }
    constexpr Vec2 operator-(Vec2 o) const { return { x - o.x, y - o.y }; }
    constexpr Vec2 operator*(float s) const { return { x * s, y * s }; }
    constexpr Vec2 operator/(float s) const { return { x / s, y / s }; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    constexpr Vec2 position() const { return { x, y }; }
    constexpr Vec2 size() const { return { w, h }; }
    constexpr Vec2 center() const { return { x + w / 2, y + h / 2 }; }
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    constexpr bool operator==(const Rect&) const = default;
    Rect intersection(const Rect& o) const
    {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
        return { l, t, std::max(0.f, r - l), std::max(0.f, b - t) };
    }
};

struct Color {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) { return { r, g, b, 255 }; }
    // 0xRRGGBB or 0xRRGGBBAA forms are both common in art files; this takes 0xRRGGBB.
    static constexpr Color hex(uint32_t rgb)
    {
        return { uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255 };
    }
    constexpr Color with_alpha(uint8_t alpha) const { return { r, g, b, alpha }; }
};

// Affine transform: [a c tx; b d ty]. Points map as (a x + c y + tx, b x + d y + ty).
struct Transform2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform2D translation(Vec2 t) { return { 1, 0, 0, 1, t.x, t.y }; }
    static Transform2D scaling(Vec2 s) { return { s.x, 0, 0, s.y, 0, 0 }; }
    static Transform2D rotation(float radians)
    {
        float cs = std::cos(radians), sn = std::sin(radians);
        return { cs, sn, -sn, cs, 0, 0 };
    }

    // (*this) applied after o: result(p) = this(o(p)).
    Transform2D operator*(const Transform2D& o) const
    {
        return {
            a * o.a + c * o.b, b * o.a + d * o.b,
            a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty,
        };
    }
    Vec2 apply(Vec2 p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // Returns the identity when the transform cannot be inverted (a zero scale).
    Transform2D inverse() const
    {
        float det = a * d - b * c;
        if (std::fabs(det) < 1e-12f)
            return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return { ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty) };
    }
    bool is_invertible() const { return std::fabs(a * d - b * c) >= 1e-12f; }
    bool is_axis_aligned() const { return b == 0 && c == 0; }
};

} // namespace tlw
