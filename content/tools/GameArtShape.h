#pragma once
// The shapes of tlw-game-art-painter: a picture is a function from a point to
// a colour, painted with 4x4 supersampling. Points are in units of the
// picture's width (x 0..1, y 0..height/width, y down), so a square picture
// spans the unit square.

#include <algorithm>
#include <functional>
#include <string>

namespace tlw::art {

struct Rgba {
    double r, g, b, a;
};

// The colour at a point, or alpha 0 outside the shape.
using Shape = std::function<Rgba(double x, double y)>;

constexpr Rgba NONE { 0, 0, 0, 0 };

inline bool in_circle(double x, double y, double cx, double cy, double r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

inline bool in_ellipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

inline bool in_capsule(double x, double y, double ax, double ay, double bx, double by, double r)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return in_circle(x, y, ax + t * vx, ay + t * vy, r);
}

// Paints the shape into a PNG file of width x height pixels; false (with a
// line on stderr) when it cannot be written.
bool paint(const std::string& path, int width, int height, const Shape& shape);

} // namespace tlw::art
