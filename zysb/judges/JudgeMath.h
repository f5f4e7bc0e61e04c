#pragma once
// JudgeMath: the small double-precision vector algebra of the judges.

#include <cmath>

namespace tlw::zysb::judges {

constexpr double PI = 3.14159265358979323846;
constexpr double RAD_TO_DEG = 180.0 / PI;

struct V3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline V3 operator+(V3 a, V3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline V3 operator-(V3 a, V3 b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline V3 operator*(V3 a, double k) { return { a.x * k, a.y * k, a.z * k }; }
inline V3 operator-(V3 a) { return { -a.x, -a.y, -a.z }; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
inline double length(V3 a) { return std::sqrt(dot(a, a)); }
inline V3 midpoint(V3 a, V3 b) { return (a + b) * 0.5; }

// The unit vector of a, or the fallback when a is (nearly) zero.
inline V3 unit_or(V3 a, V3 fallback)
{
    double n = length(a);
    return n > 1e-9 ? a * (1.0 / n) : fallback;
}

// The part of a perpendicular to the unit axis.
inline V3 reject(V3 a, V3 axis) { return a - axis * dot(a, axis); }

// Angle between two vectors in degrees, 0..180; 0 when either is zero.
inline double angle_deg(V3 a, V3 b)
{
    double n = length(a) * length(b);
    if (n < 1e-12)
        return 0.0;
    double c = dot(a, b) / n;
    c = c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c);
    return std::acos(c) * RAD_TO_DEG;
}

// An angle difference folded into -180..180 degrees.
inline double wrap_deg(double a)
{
    while (a > 180.0)
        a -= 360.0;
    while (a < -180.0)
        a += 360.0;
    return a;
}

} // namespace tlw::zysb::judges
