// tlw-game-art-painter: paints the pictures of the demo games (targets,
// clouds, the mascot, hands, wind) as plain shapes on a transparent square,
// their edges smoothed by 4x4 supersampling. Every picture keeps a solid
// colour at its centre, so a screenshot can tell a target from the scene.
// Usage: tlw-game-art-painter FOLDER  (writes FOLDER/<name>.png)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgba {
    double r, g, b, a;
};

// A shape: the colour at a point of the unit square (0..1 both ways, y
// down), or alpha 0 outside it.
using Shape = std::function<Rgba(double x, double y)>;

bool in_circle(double x, double y, double cx, double cy, double r)
{
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool in_ellipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool in_capsule(double x, double y, double ax, double ay, double bx, double by, double r)
{
    const double vx = bx - ax;
    const double vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((x - ax) * vx + (y - ay) * vy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return in_circle(x, y, ax + t * vx, ay + t * vy, r);
}

constexpr Rgba NONE { 0, 0, 0, 0 };

// A lantern: a rim ring around a solid body, a cap and a tassel.
Shape lantern(Rgba body, Rgba rim)
{
    return [=](double x, double y) -> Rgba {
        if (in_ellipse(x, y, 0.5, 0.5, 0.36, 0.40))
            return in_ellipse(x, y, 0.5, 0.5, 0.30, 0.34) ? body : rim;
        if (x > 0.36 && x < 0.64 && ((y > 0.05 && y < 0.13) || (y > 0.87 && y < 0.95)))
            return rim;
        return NONE;
    };
}

Shape cloud()
{
    return [](double x, double y) -> Rgba {
        const bool inside = in_ellipse(x, y, 0.5, 0.6, 0.42, 0.22) || in_circle(x, y, 0.36, 0.46, 0.18)
            || in_circle(x, y, 0.6, 0.4, 0.22);
        return inside ? Rgba { 0.97, 0.98, 1.0, 0.95 } : NONE;
    };
}

Shape mascot()
{
    const Rgba fur { 0.55, 0.78, 0.35, 1.0 };
    const Rgba dark { 0.15, 0.2, 0.15, 1.0 };
    const Rgba belly { 0.9, 0.95, 0.75, 1.0 };
    return [=](double x, double y) -> Rgba {
        if (in_circle(x, y, 0.4, 0.24, 0.035) || in_circle(x, y, 0.6, 0.24, 0.035))
            return dark;
        if (in_circle(x, y, 0.5, 0.26, 0.18))
            return fur;
        if (in_ellipse(x, y, 0.5, 0.64, 0.15, 0.2))
            return belly;
        if (in_ellipse(x, y, 0.5, 0.64, 0.24, 0.3))
            return fur;
        if (in_capsule(x, y, 0.28, 0.55, 0.14, 0.4, 0.05) || in_capsule(x, y, 0.72, 0.55, 0.86, 0.4, 0.05))
            return fur;
        return NONE;
    };
}

// An open hand: a palm with four fingers and a thumb; a closed one: a fist.
Shape hand(bool closed)
{
    const Rgba skin { 1.0, 0.86, 0.7, 1.0 };
    const Rgba line { 0.75, 0.55, 0.42, 1.0 };
    return [=](double x, double y) -> Rgba {
        if (closed) {
            if (in_ellipse(x, y, 0.5, 0.52, 0.3, 0.28)) {
                const bool crease = y < 0.45 && (std::fabs(x - 0.4) < 0.01 || std::fabs(x - 0.5) < 0.01 || std::fabs(x - 0.6) < 0.01);
                return crease ? line : skin;
            }
            return in_capsule(x, y, 0.25, 0.6, 0.45, 0.62, 0.08) ? skin : NONE;
        }
        if (in_ellipse(x, y, 0.5, 0.62, 0.24, 0.24))
            return skin;
        for (int f = 0; f < 4; ++f) {
            const double fx = 0.34 + 0.107 * f;
            if (in_capsule(x, y, fx, 0.5, fx, 0.14 + 0.04 * std::fabs(f - 1.5), 0.05))
                return skin;
        }
        return in_capsule(x, y, 0.3, 0.66, 0.12, 0.48, 0.055) ? skin : NONE;
    };
}

Shape wind()
{
    const Rgba air { 0.8, 0.92, 1.0, 0.9 };
    return [=](double x, double y) -> Rgba {
        for (double cy : { 0.3, 0.5, 0.7 }) {
            const double wave = cy + 0.04 * std::sin(x * 12.0);
            if (x > 0.1 && x < 0.9 && std::fabs(y - wave) < 0.035)
                return air;
        }
        return NONE;
    };
}

bool paint(const std::string& path, int size, const Shape& shape)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    constexpr int SUB = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SUB; ++sy) {
                for (int sx = 0; sx < SUB; ++sx) {
                    const Rgba c = shape((x + (sx + 0.5) / SUB) / size, (y + (sy + 0.5) / SUB) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            if (a <= 0.0)
                continue;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(255.0 * r / a));
            p[1] = static_cast<uint8_t>(std::lround(255.0 * g / a));
            p[2] = static_cast<uint8_t>(std::lround(255.0 * b / a));
            p[3] = static_cast<uint8_t>(std::lround(255.0 * a / (SUB * SUB)));
        }
    }
    if (!stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "tlw-game-art-painter: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tlw-game-art-painter FOLDER\n");
        return 1;
    }
    const std::string folder = argv[1];
    const Rgba gold { 0.98, 0.8, 0.25, 1.0 };
    struct Picture {
        const char* name;
        Shape shape;
    };
    const Picture pictures[] = {
        { "target_a", lantern({ 0.86, 0.2, 0.16, 1.0 }, gold) },
        { "target_b", lantern({ 0.95, 0.55, 0.1, 1.0 }, gold) },
        { "cloud", cloud() },
        { "mascot", mascot() },
        { "hand", hand(false) },
        { "hand_open", hand(false) },
        { "hand_grab", hand(true) },
        { "wind", wind() },
    };
    for (const auto& picture : pictures) {
        if (!paint(folder + "/" + picture.name + ".png", 128, picture.shape))
            return 1;
    }
    return 0;
}
