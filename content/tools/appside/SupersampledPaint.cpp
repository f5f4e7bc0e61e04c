/*
 * Samples a shape function on a regular sub-pixel grid and averages the results into an image,
 * weighting colour by alpha so that transparent samples never tint an edge.
 */
#include "content/tools/appside/SupersampledPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tlw {

Image SupersampledPaint::paint(int width, int height, const Shape& shape)
{
    Image image(width, height, { 0, 0, 0, 0 });
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < SUB; ++sy)
                for (int sx = 0; sx < SUB; ++sx) {
                    const Rgba c = shape(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB);
                    // With one opaque red sample and 15 clear ones, r / a stays 1 while alpha
                    // becomes 1/16, stored as 16.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            if (a <= 0)
                continue;
            auto byte = [](double v) { return static_cast<uint8_t>(std::lround(255.0 * std::clamp(v, 0.0, 1.0))); };
            image.set_pixel(x, y, { byte(r / a), byte(g / a), byte(b / a), byte(a / (SUB * SUB)) });
        }
    return image;
}

} // namespace tlw
