#include "content/tools/appside/EffectArt.h"

#include "content/tools/appside/SupersampledPaint.h"
#include "platform/Files.h"
#include "runtime/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

namespace tlw {
namespace {

using Rgba = SupersampledPaint::Rgba;

// A picture as a function of the unit square (0..1 both ways, y down).
using Shape = std::function<Rgba(double x, double y)>;

constexpr double PI = std::numbers::pi;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Distance from the centre of the square.
double radius(double x, double y) { return std::hypot(x - 0.5, y - 0.5); }

Rgba white(double alpha) { return { 1, 1, 1, clamp01(alpha) }; }

// A round glow: solid in the middle, fading to nothing at the edge.
Shape glow()
{
    return [](double x, double y) { return white(std::pow(clamp01(1.0 - radius(x, y) / 0.48), 1.6) * 1.3); };
}

// A four-pointed glint: two thin beams across a small glow.
Shape glint()
{
    return [](double x, double y) {
        const double dx = std::fabs(x - 0.5), dy = std::fabs(y - 0.5);
        auto beam = [](double along, double across) {
            return clamp01(1.0 - along / 0.48) * std::exp(-(across / 0.035) * (across / 0.035));
        };
        const double core = std::pow(clamp01(1.0 - radius(x, y) / 0.22), 2.0);
        return white(std::max({ beam(dx, dy), beam(dy, dx), core }));
    };
}

// A glowing ring with a faint inside.
Shape ring()
{
    return [](double x, double y) {
        const double d = (radius(x, y) - 0.32) / 0.07;
        const double inside = radius(x, y) < 0.32 ? 0.18 : 0.0;
        return white(std::max(std::exp(-d * d), inside) * clamp01((0.5 - radius(x, y)) / 0.05));
    };
}

// A twinkle: a four-pointed star with curved sides and a soft halo.
Shape twinkle()
{
    return [](double x, double y) {
        const double dx = std::fabs(x - 0.5) / 0.48, dy = std::fabs(y - 0.5) / 0.48;
        const double curve = std::sqrt(dx) + std::sqrt(dy); // 1 on the star's edge
        const double star = clamp01((1.0 - curve) / 0.08);
        const double halo = 0.45 * std::pow(clamp01(1.0 - radius(x, y) / 0.3), 2.0);
        return white(std::max(star, halo));
    };
}

// The corners of a five-pointed star in the unit square, the first on top.
std::array<std::array<double, 2>, 10> star_corners()
{
    std::array<std::array<double, 2>, 10> corners {};
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 0.48 : 0.21;
        const double a = -PI / 2 + i * PI / 5;
        corners[static_cast<size_t>(i)] = { 0.5 + r * std::cos(a), 0.52 + r * std::sin(a) };
    }
    return corners;
}

// A five-pointed star: a warm fill, lighter towards the middle, inside a
// dark orange outline of even width.
Shape outlined_star()
{
    const auto corners = star_corners();
    return [corners](double x, double y) -> Rgba {
        bool inside = false;
        double edge = 1.0;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const auto& a = corners[i];
            const auto& b = corners[j];
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                inside = !inside;
            const double vx = b[0] - a[0], vy = b[1] - a[1];
            const double t = clamp01(((x - a[0]) * vx + (y - a[1]) * vy) / (vx * vx + vy * vy));
            edge = std::min(edge, std::hypot(x - a[0] - t * vx, y - a[1] - t * vy));
        }
        if (!inside)
            return {};
        if (edge < 0.045)
            return { 0.78, 0.4, 0.06, 1 };
        const double k = clamp01(radius(x, y) / 0.4);
        return { 1.0, 0.97 - 0.15 * k, 0.68 - 0.45 * k, 1 };
    };
}

// One cloud puff in a cell of the unit square: a few overlapping discs,
// shaded a little darker underneath, with a soft rim.
Rgba puff(double x, double y, const std::array<std::array<double, 3>, 4>& discs)
{
    double cover = 0;
    for (const auto& [cx, cy, r] : discs)
        cover = std::max(cover, clamp01((r - std::hypot(x - cx, y - cy)) / 0.06));
    const double shade = 1.0 - 0.18 * clamp01((y - 0.45) / 0.4);
    return { shade, shade, std::min(1.0, shade + 0.03), cover };
}

// Four different puffs, one in each quarter of the picture.
Shape cloud_sheet()
{
    using Discs = std::array<std::array<double, 3>, 4>;
    static constexpr std::array<Discs, 4> PUFFS { {
        { { { 0.5, 0.55, 0.3 }, { 0.3, 0.6, 0.2 }, { 0.7, 0.6, 0.2 }, { 0.45, 0.38, 0.2 } } },
        { { { 0.5, 0.5, 0.34 }, { 0.62, 0.36, 0.2 }, { 0.3, 0.62, 0.16 }, { 0.72, 0.64, 0.16 } } },
        { { { 0.45, 0.55, 0.28 }, { 0.66, 0.5, 0.24 }, { 0.38, 0.34, 0.18 }, { 0.6, 0.72, 0.16 } } },
        { { { 0.5, 0.52, 0.26 }, { 0.34, 0.42, 0.2 }, { 0.66, 0.42, 0.2 }, { 0.5, 0.7, 0.2 } } },
    } };
    return [](double x, double y) {
        const int cell = (x < 0.5 ? 0 : 1) + (y < 0.5 ? 0 : 2);
        return puff(std::fmod(x, 0.5) * 2, std::fmod(y, 0.5) * 2, PUFFS[static_cast<size_t>(cell)]);
    };
}

// A soft round puff, densest in the middle.
Shape poof()
{
    return [](double x, double y) {
        const double d = radius(x, y) / 0.5;
        return white(std::pow(clamp01(1.0 - d * d), 1.5));
    };
}

// A square picture of `size` pixels; the shape sees the unit square.
Image paint(int size, const Shape& shape)
{
    return SupersampledPaint::paint(size, size, [&](double x, double y) { return shape(x / size, y / size); });
}

} // namespace

bool EffectArt::draw(const std::filesystem::path& out, nlohmann::json& manifest_files)
{
    struct Picture {
        const char* name;
        int size;
        Shape shape;
    };
    const Picture pictures[] = {
        { "par_1", 64, glow() },
        { "par_2", 64, glint() },
        { "par_3", 64, ring() },
        { "star_outlined_colored", 128, outlined_star() },
        { "sparkle", 64, twinkle() },
        { "cloud2x2", 128, cloud_sheet() },
        { "poof", 128, poof() },
    };
    const std::filesystem::path folder = out / "Textures";
    if (!Files::make_folders(folder)) {
        std::fprintf(stderr, "make_ui_art: cannot make %s\n", folder.string().c_str());
        return false;
    }
    for (const auto& picture : pictures) {
        const std::string key = std::string("Textures/") + picture.name + ".png";
        if (!paint(picture.size, picture.shape).save_png((out / key).string())) {
            std::fprintf(stderr, "make_ui_art: cannot write %s\n", (out / key).string().c_str());
            return false;
        }
        manifest_files[key] = { { "size", { picture.size, picture.size } } };
    }
    return true;
}

} // namespace tlw
