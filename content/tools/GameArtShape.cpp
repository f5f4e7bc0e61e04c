/*
 * Turns a shape function into an RGBA PNG by averaging a 4x4 grid of samples per pixel. The define
 * makes the stb header emit its function bodies, so it must stand before the include and in just
 * one source file of a program.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "content/tools/GameArtShape.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace tlw::art {

bool paint(const std::string& path, int width, int height, const Shape& shape)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    constexpr int SUB = 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SUB; ++sy) {
                for (int sx = 0; sx < SUB; ++sx) {
                    // Both axes are divided by width, which keeps circles round in tall pictures.
                    const Rgba c = shape((x + (sx + 0.5) / SUB) / width, (y + (sy + 0.5) / SUB) / width);
                    // Colours are weighted by alpha so that empty samples do not darken edges: 8
                    // opaque red samples of 16 give red 255 and alpha 128.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            // The pixel stays transparent black, and the divisions by a below are never reached
            // with zero.
            if (a <= 0.0)
                continue;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(255.0 * r / a));
            p[1] = static_cast<uint8_t>(std::lround(255.0 * g / a));
            p[2] = static_cast<uint8_t>(std::lround(255.0 * b / a));
            p[3] = static_cast<uint8_t>(std::lround(255.0 * a / (SUB * SUB)));
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        std::fprintf(stderr, "tlw-game-art-painter: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace tlw::art
