// tlw-arrow-painter: paints the coach hint's arrow (assets/ui/coach_arrow.png):
// a warm orange arrow pointing along +x on a transparent picture, a shaft and
// a head with a cream rim, its edges smoothed by 4x4 supersampling.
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

// Signed distance (negative inside) of the arrow shape in a W x H picture:
// a shaft over the left 58 % and a triangular head over the rest.
double arrow_distance(double x, double y, double w, double h)
{
    const double cy = h * 0.5;
    const double head_start = w * 0.58;
    const double shaft_half = h * 0.2;
    const double tip = w - 2.0;
    // Shaft: a box from x 2 to head_start.
    const double sx = std::max(2.0 - x, x - head_start);
    const double sy = std::fabs(y - cy) - shaft_half;
    const double shaft = std::max(sx, sy);
    // Head: the triangle (head_start, 2), (head_start, h - 2), (tip, cy).
    const double half = cy - 2.0;
    const double len = tip - head_start;
    const double norm = std::sqrt(len * len + half * half);
    // Distance to the two slanted edges and the back edge.
    const double slant = ((x - head_start) * half + std::fabs(y - cy) * len - len * half) / norm;
    const double back = head_start - x;
    const double head = std::max(slant, back);
    return std::min(shaft, head);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tlw-arrow-painter FILE.png WIDTH HEIGHT\n");
        return 1;
    }
    const std::string out = argv[1];
    const int w = std::atoi(argv[2]);
    const int h = std::atoi(argv[3]);
    if (out.empty() || w < 16 || w > 1024 || h < 8 || h > 1024) {
        std::fprintf(stderr, "tlw-arrow-painter: WIDTH 16..1024 and HEIGHT 8..1024\n");
        return 1;
    }
    const double rim = std::max(2.0, h * 0.06);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    constexpr int SUB = 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int inside = 0;
            double r = 0, g = 0, b = 0;
            for (int sy = 0; sy < SUB; ++sy) {
                for (int sx = 0; sx < SUB; ++sx) {
                    const double px = x + (sx + 0.5) / SUB;
                    const double py = y + (sy + 0.5) / SUB;
                    const double d = arrow_distance(px, py, w, h);
                    if (d > 0)
                        continue;
                    ++inside;
                    if (d > -rim) { // the cream rim
                        r += 255;
                        g += 246;
                        b += 226;
                    } else { // orange, a little lighter towards the top
                        const double light = 1.0 - 0.18 * (py / h);
                        r += 250 * light;
                        g += 150 * light;
                        b += 40 * light;
                    }
                }
            }
            if (inside == 0)
                continue;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(r / inside));
            p[1] = static_cast<uint8_t>(std::lround(g / inside));
            p[2] = static_cast<uint8_t>(std::lround(b / inside));
            p[3] = static_cast<uint8_t>(std::lround(255.0 * inside / (SUB * SUB)));
        }
    }
    if (!stbi_write_png(out.c_str(), w, h, 4, pixels.data(), w * 4)) {
        std::fprintf(stderr, "tlw-arrow-painter: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
