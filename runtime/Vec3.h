#pragma once
// Vec3: a point or direction of the 3D view, in metres (or any unit the scene
// picks), right-handed with y up.

#include <cmath>

namespace tlw {

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3 operator+(Vec3 o) const { return { x + o.x, y + o.y, z + o.z }; }
    constexpr Vec3 operator-(Vec3 o) const { return { x - o.x, y - o.y, z - o.z }; }
    constexpr Vec3 operator*(float s) const { return { x * s, y * s, z * s }; }
    constexpr Vec3 operator-() const { return { -x, -y, -z }; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 cross(Vec3 o) const { return { y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x }; }
    float length() const { return std::sqrt(dot(*this)); }
    // The zero vector stays zero.
    Vec3 normalized() const
    {
        float l = length();
        return l > 0 ? *this * (1 / l) : Vec3 {};
    }
};

} // namespace tlw
