/*
 * Describes each picture as a function from a point to a colour and hands it to paint, which
 * samples it into a PNG. Each function tests its layers from front to back and returns at the
 * first hit, so the order of the tests decides what covers what. In the road picture the sizes and
 * sideways places of trees and drums derive from closeness, road_centre and road_half_width, so
 * they follow the road when one of these changes. Channels must stay within 0..1, because paint
 * does not clamp them.
 */
#include "content/tools/GameArtExtras.h"

#include "content/tools/GameArtShape.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tlw::art {
namespace {

constexpr int ROAD_W = 320;
constexpr int ROAD_H = 1920;
constexpr double ROAD_LENGTH = double(ROAD_H) / ROAD_W; // the picture's height in widths

Rgba mix(Rgba a, Rgba b, double t)
{
    // sky_and_land passes y / 0.95, which exceeds 1 where the hill line lies lower than 0.95; the
    // clamp holds the horizon colour there.
    t = std::clamp(t, 0.0, 1.0);
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

double closeness(double y) { return std::clamp((y - 1.0) / (ROAD_LENGTH - 1.0), 0.0, 1.0); }

// The road's middle and half width at a height: it winds, and it narrows
// towards the hills.
double road_centre(double y) { return 0.5 + 0.2 * std::sin(y * 1.6) * closeness(y); }
double road_half_width(double y) { return 0.025 + 0.11 * closeness(y); }

struct Tree {
    double x, y, r;
};

struct Drum {
    double x, y, r;
};

// Trees along both sides, bigger nearer the bottom, each a little off its
// regular place.
std::vector<Tree> trees()
{
    std::vector<Tree> out;
    int i = 0;
    // Runs slightly past the bottom edge so that a tree rooted below it still shows its crown: the
    // last stands at 1.25 + 15 * 0.32 = 6.05, its crown centred near 5.92.
    for (double y = 1.25; y < ROAD_LENGTH + 0.1; y += 0.32, ++i) {
        const double side = i % 2 == 0 ? -1.0 : 1.0;
        const double r = 0.035 + 0.06 * closeness(y);
        // Stays within -0.05..0.05, so the 0.05 added below keeps the crown's radius clear of the
        // road's edge at the tree's own y.
        const double jitter = 0.05 * std::sin(i * 2.3);
        out.push_back({ road_centre(y) + side * (road_half_width(y) + r + 0.05 + jitter), y, r });
    }
    return out;
}

// A drum beside the road every length of the picture's width.
std::vector<Drum> drums()
{
    std::vector<Drum> out;
    int i = 0;
    for (double y = 1.55; y < ROAD_LENGTH; y += 1.0, ++i) {
        const double side = i % 2 == 0 ? 1.0 : -1.0;
        const double r = 0.025 + 0.05 * closeness(y);
        out.push_back({ road_centre(y) + side * (road_half_width(y) + r + 0.02), y, r });
    }
    return out;
}

Rgba sky_and_land(double x, double y)
{
    const Rgba top { 0.24, 0.22, 0.5, 1 };
    const Rgba horizon { 0.98, 0.74, 0.56, 1 };
    // Waves by at most 0.11 around 0.95, so 1.12 - hill, the divisor below, is at least 0.06.
    const double hill = 0.95 + 0.07 * std::sin(x * 9.0) + 0.04 * std::sin(x * 23.0 + 1.0);
    if (y < hill) {
        if (in_circle(x, y, 0.72, 0.5, 0.09))
            return { 1.0, 0.93, 0.62, 1 };
        return mix(top, horizon, y / 0.95);
    }
    if (y < 1.12)
        return mix({ 0.42, 0.55, 0.56, 1 }, { 0.4, 0.6, 0.4, 1 }, (y - hill) / (1.12 - hill));
    const Rgba far { 0.4, 0.6, 0.36, 1 };
    const Rgba near { 0.5, 0.76, 0.36, 1 };
    Rgba grass = mix(far, near, closeness(y));
    const double band = 0.025 * std::sin(y * 38.0 + 3.0 * std::sin(x * 7.0));
    grass.r += band, grass.g += band;
    return grass;
}

Shape march_road()
{
    // Built once and copied into the closure, since paint calls the function 16 times per pixel.
    const auto tree_list = trees();
    const auto drum_list = drums();
    return [=](double x, double y) -> Rgba {
        // Nearer things cover farther ones: the list runs from far to near.
        for (auto it = drum_list.rbegin(); it != drum_list.rend(); ++it) {
            const Drum& d = *it;
            const double top = d.y - 1.6 * d.r;
            if (std::fabs(x - d.x) <= d.r && y >= top && y <= d.y) {
                const bool rim = y - top < 0.25 * d.r || d.y - y < 0.25 * d.r;
                return rim ? Rgba { 0.96, 0.78, 0.26, 1 } : Rgba { 0.8, 0.18, 0.16, 1 };
            }
            // The body was tested first and hides the lower half of this lid, so only the half
            // above top shows.
            if (in_ellipse(x, y, d.x, top, d.r, 0.35 * d.r))
                return { 0.97, 0.93, 0.84, 1 };
        }
        // Coming after the drums, a tree is covered by a drum wherever the two overlap, whichever
        // stands nearer.
        for (auto it = tree_list.rbegin(); it != tree_list.rend(); ++it) {
            const Tree& t = *it;
            if (in_circle(x, y, t.x, t.y - 1.4 * t.r, t.r)) {
                const bool light = in_circle(x, y, t.x - 0.35 * t.r, t.y - 1.75 * t.r, 0.4 * t.r);
                return light ? Rgba { 0.3, 0.58, 0.3, 1 } : Rgba { 0.17, 0.42, 0.22, 1 };
            }
            if (in_capsule(x, y, t.x, t.y - 0.6 * t.r, t.x, t.y, 0.2 * t.r))
                return { 0.45, 0.3, 0.18, 1 };
        }
        if (y > 1.0) {
            const double off = std::fabs(x - road_centre(y));
            const double half = road_half_width(y);
            if (off <= half)
                return off > half - 0.012 - 0.01 * closeness(y) ? Rgba { 0.7, 0.56, 0.38, 1 } : Rgba { 0.88, 0.77, 0.56, 1 };
        }
        return sky_and_land(x, y);
    };
}

// A tea leaf, tilted, with a pale midrib and a darker rim.
Shape tea_leaf()
{
    return [](double x, double y) -> Rgba {
        const double c = std::cos(0.6), s = std::sin(0.6);
        // Turns the point into the leaf's own axes, u along its length and v across it, so the
        // tests below can use an upright ellipse at the origin.
        const double u = (x - 0.5) * c + (y - 0.5) * s;
        const double v = -(x - 0.5) * s + (y - 0.5) * c;
        if (!in_ellipse(u, v, 0, 0, 0.44, 0.2))
            return in_capsule(u, v, 0.4, 0, 0.48, 0, 0.025) ? Rgba { 0.36, 0.5, 0.2, 1 } : NONE;
        if (!in_ellipse(u, v, 0, 0, 0.4, 0.16))
            return { 0.22, 0.45, 0.16, 1 };
        return std::fabs(v) < 0.015 ? Rgba { 0.72, 0.86, 0.5, 1 } : Rgba { 0.36, 0.66, 0.26, 1 };
    };
}

// A tea blossom: five cream petals with a faint pink rim round a yellow heart.
Shape tea_blossom()
{
    return [](double x, double y) -> Rgba {
        if (in_circle(x, y, 0.5, 0.5, 0.1))
            return { 0.98, 0.8, 0.25, 1 };
        for (int i = 0; i < 5; ++i) {
            // Starts at minus a quarter turn, which is straight up as y points down, and steps by
            // a fifth of a turn. Neighbouring petals overlap, and the lower index lies on top.
            const double a = -1.5708 + i * 1.2566;
            const double px = 0.5 + 0.22 * std::cos(a), py = 0.5 + 0.22 * std::sin(a);
            if (in_circle(x, y, px, py, 0.19))
                return in_circle(x, y, px, py, 0.16) ? Rgba { 1.0, 0.98, 0.92, 1 } : Rgba { 0.95, 0.72, 0.76, 1 };
        }
        return NONE;
    };
}

} // namespace

bool paint_extras(const std::string& folder, const std::string& set)
{
    if (set == "march")
        return paint(folder + "/march_road.png", ROAD_W, ROAD_H, march_road());
    // If the leaf cannot be written, the blossom is not tried.
    if (set == "tea")
        return paint(folder + "/tea_leaf.png", 64, 64, tea_leaf()) && paint(folder + "/tea_blossom.png", 64, 64, tea_blossom());
    std::fprintf(stderr, "tlw-game-art-painter: no picture set named %s\n", set.c_str());
    return false;
}

} // namespace tlw::art
