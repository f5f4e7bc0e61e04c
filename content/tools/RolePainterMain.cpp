// tlw-role-painter: paints the login box's packaged pictures:
//   user FILE.png SIZE          a person in teal on a transparent square (role_user.png)
//   manager FILE.png SIZE       the same person in amber with a white badge and a cross (role_manager.png)
//   background FILE.png W H     the therapist's warm, opaque login background (login_bg_manager.png)
// Shapes are signed distances, their edges smoothed by 4x4 supersampling.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgb {
    double r, g, b;
};

constexpr Rgb TEAL { 61, 140, 133 };
constexpr Rgb AMBER { 201, 128, 31 };
constexpr Rgb CREAM { 255, 248, 236 };

double circle(double x, double y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) - r; }

// Distance to an axis-aligned ellipse, close enough near its edge for anti-aliasing.
double ellipse(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx;
    const double dy = (y - cy) / ry;
    const double k = std::hypot(dx, dy);
    return (k - 1.0) * std::min(rx, ry);
}

double box(double x, double y, double cx, double cy, double hw, double hh)
{
    return std::max(std::fabs(x - cx) - hw, std::fabs(y - cy) - hh);
}

// The person in a unit square: a head and rounded shoulders cut off near the bottom.
double person(double x, double y)
{
    const double head = circle(x, y, 0.5, 0.30, 0.165);
    const double body = std::max(ellipse(x, y, 0.5, 0.93, 0.36, 0.39), y - 0.92);
    return std::min(head, body);
}

// The colour of a point of an icon, or nothing (alpha 0) outside.
bool icon_colour(bool manager, double x, double y, Rgb& out)
{
    const double rim = 0.022;
    const Rgb base = manager ? AMBER : TEAL;
    if (manager) {
        const double badge = circle(x, y, 0.76, 0.74, 0.17);
        if (badge <= 0) {
            const double cross = std::min(box(x, y, 0.76, 0.74, 0.10, 0.032), box(x, y, 0.76, 0.74, 0.032, 0.10));
            out = cross <= 0 ? base : CREAM;
            return true;
        }
        if (badge <= 0.03) // a gap around the badge
            return false;
    }
    const double d = person(x, y);
    if (d > 0)
        return false;
    const double light = 1.0 - 0.16 * y; // a little lighter towards the top
    const double lift = 255 * (1 - light) * 0.3;
    out = d > -rim ? CREAM : Rgb { base.r * light + lift, base.g * light + lift, base.b * light + lift };
    return true;
}

std::vector<uint8_t> paint_icon(bool manager, int size)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0);
    constexpr int SUB = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            double r = 0, g = 0, b = 0;
            for (int sy = 0; sy < SUB; ++sy) {
                for (int sx = 0; sx < SUB; ++sx) {
                    const double px = (x + (sx + 0.5) / SUB) / size;
                    const double py = (y + (sy + 0.5) / SUB) / size;
                    Rgb c;
                    if (!icon_colour(manager, px, py, c))
                        continue;
                    ++inside;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            if (inside == 0)
                continue;
            p[0] = static_cast<uint8_t>(std::lround(r / inside));
            p[1] = static_cast<uint8_t>(std::lround(g / inside));
            p[2] = static_cast<uint8_t>(std::lround(b / inside));
            p[3] = static_cast<uint8_t>(std::lround(255.0 * inside / (SUB * SUB)));
        }
    }
    return pixels;
}

// A warm vertical gradient with a few large, faint, lighter discs; opaque.
std::vector<uint8_t> paint_background(int w, int h)
{
    const Rgb top { 252, 236, 208 };
    const Rgb bottom { 240, 206, 158 };
    struct Disc {
        double cx, cy, r, strength;
    };
    const Disc discs[] = { { 0.12, 0.78, 0.30, 0.35 }, { 0.88, 0.22, 0.26, 0.30 }, { 0.70, 0.95, 0.22, 0.25 } };
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w;
            const double v = (y + 0.5) / h;
            double r = top.r + (bottom.r - top.r) * v;
            double g = top.g + (bottom.g - top.g) * v;
            double b = top.b + (bottom.b - top.b) * v;
            for (const Disc& disc : discs) {
                // Distances in the picture's own aspect, so that the discs stay round.
                const double d = std::hypot((u - disc.cx) * w / h, v - disc.cy) / disc.r;
                const double weight = disc.strength * std::clamp(1.0 - d, 0.0, 1.0);
                r += (255 - r) * weight;
                g += (250 - g) * weight;
                b += (240 - b) * weight;
            }
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(r));
            p[1] = static_cast<uint8_t>(std::lround(g));
            p[2] = static_cast<uint8_t>(std::lround(b));
        }
    }
    return pixels;
}

int usage()
{
    std::fprintf(stderr, "usage: tlw-role-painter user|manager FILE.png SIZE\n"
                         "       tlw-role-painter background FILE.png WIDTH HEIGHT\n");
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    const std::string kind = argv[1];
    const std::string out = argv[2];
    if (kind == "user" || kind == "manager") {
        const int size = std::atoi(argv[3]);
        if (argc != 4 || size < 16 || size > 1024)
            return usage();
        const auto pixels = paint_icon(kind == "manager", size);
        return stbi_write_png(out.c_str(), size, size, 4, pixels.data(), size * 4) ? 0 : 1;
    }
    if (kind == "background") {
        if (argc != 5)
            return usage();
        const int w = std::atoi(argv[3]);
        const int h = std::atoi(argv[4]);
        if (w < 16 || w > 4096 || h < 16 || h > 4096)
            return usage();
        const auto pixels = paint_background(w, h);
        return stbi_write_png(out.c_str(), w, h, 4, pixels.data(), w * 4) ? 0 : 1;
    }
    return usage();
}
