// tlw-game-art-painter: paints the pictures of the demo games (targets,
// clouds, the mascot, hands, wind) as plain shapes on a transparent square,
// their edges smoothed by 4x4 supersampling. Every picture keeps a solid
// colour at its centre, so a screenshot can tell a target from the scene.
// A named extra set adds the pictures of one game: "march" the tall road
// that the drum march scrolls, "tea" the leaf and blossom of the tea game's
// own burst (GameArtExtras.h).
// Usage: tlw-game-art-painter FOLDER [SET]  (writes FOLDER/<name>.png)
#include "content/tools/GameArtExtras.h"
#include "content/tools/GameArtShape.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace tlw::art;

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tlw-game-art-painter FOLDER [SET]\n");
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
    if (argc == 3)
        return paint_extras(folder, argv[2]) ? 0 : 1;
    for (const auto& picture : pictures) {
        if (!paint(folder + "/" + picture.name + ".png", 128, 128, picture.shape))
            return 1;
    }
    return 0;
}
