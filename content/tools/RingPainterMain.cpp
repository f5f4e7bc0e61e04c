// tlw-ring-painter: paints the app's ring images (assets/ui/joint_ring.png,
// assets/ui/face_ring.png): a light ring on a transparent square, its edges
// smoothed by 4x4 supersampling.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Exits with 0 once the picture is written, and with 1 on bad arguments or a failed write.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: tlw-ring-painter FILE.png SIZE WIDTH (the ring's width, a fraction of the side)\n");
        return 1;
    }
    const std::string out = argv[1];
    const int size = std::atoi(argv[2]);
    const double width = std::atof(argv[3]);
    // Text that is not a number reads as 0 and fails here; the negated range test also turns away
    // a NaN width.
    if (out.empty() || size < 8 || size > 1024 || !(width > 0.0 && width < 0.5)) {
        std::fprintf(stderr, "tlw-ring-painter: SIZE 8..1024 and WIDTH between 0 and 0.5\n");
        return 1;
    }
    // Leaves a clear pixel at the border: SIZE 100 and WIDTH 0.1 give outer 49 and inner 39.
    const double outer = size * 0.5 - 1.0;
    const double inner = outer - width * size;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    constexpr int SUB = 4;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int inside = 0;
            double shade = 0.0;
            for (int sy = 0; sy < SUB; ++sy) {
                for (int sx = 0; sx < SUB; ++sx) {
                    double dx = x + (sx + 0.5) / SUB - size * 0.5;
                    double dy = y + (sy + 0.5) / SUB - size * 0.5;
                    double r = std::sqrt(dx * dx + dy * dy);
                    if (r <= outer && r >= inner) {
                        ++inside;
                        // A little lighter towards the ring's middle line.
                        double mid = (r - inner) / (outer - inner);
                        // Brightness is 1.0 midway between the edges (mid 0.5) and falls to 0.75
                        // at either edge (mid 0 or 1).
                        shade += 1.0 - 0.25 * std::fabs(mid - 0.5) * 2.0;
                    }
                }
            }
            // The pixel stays transparent from the zero fill, and the division by inside below
            // never sees 0.
            if (inside == 0)
                continue;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            // Averages over the covered samples only, so partial coverage lowers alpha without
            // darkening the colour.
            double light = shade / inside;
            p[0] = static_cast<uint8_t>(std::lround(255.0 * light));
            p[1] = static_cast<uint8_t>(std::lround(248.0 * light));
            p[2] = static_cast<uint8_t>(std::lround(236.0 * light));
            // Full coverage gives 242, slightly see-through; 8 of 16 samples give 121.
            p[3] = static_cast<uint8_t>(std::lround(255.0 * inside / (SUB * SUB) * 0.95));
        }
    }
    if (!stbi_write_png(out.c_str(), size, size, 4, pixels.data(), size * 4)) {
        std::fprintf(stderr, "tlw-ring-painter: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
