/*
 * Scales or crops RGBA images by picking one source pixel for each output pixel, without blending;
 * a resize is a crop of the whole image.
 */
#include "zysb/ImageOps.h"

#include <algorithm>
#include <cstring>

namespace tlw::zysb {

bool ImageOps::well_formed(const Image& image)
{
    // Widened before multiplying, so large dimensions do not overflow int.
    return !image.empty() && image.rgba.size() >= size_t(image.width) * size_t(image.height) * 4;
}

void ImageOps::resize_nearest(const Image& source, uint8_t* out, int out_width, int out_height)
{
    crop_nearest(source, Rect { 0.0f, 0.0f, 1.0f, 1.0f }, out, out_width, out_height);
}

void ImageOps::crop_nearest(const Image& source, const Rect& rect, uint8_t* out, int out_width, int out_height)
{
    if (out_width <= 0 || out_height <= 0)
        return;
    // An unusable source gives zeroed pixels instead of leaving old content in the output.
    if (!well_formed(source)) {
        std::memset(out, 0, size_t(out_width) * size_t(out_height) * 4);
        return;
    }
    // The rectangle's top edge in image rows (y down).
    float left = rect.x * float(source.width);
    // With y 0.5 and h 0.25 the top lies a quarter of the way down.
    float top = (1.0f - (rect.y + rect.h)) * float(source.height);
    float step_x = rect.w * float(source.width) / float(out_width);
    float step_y = rect.h * float(source.height) / float(out_height);
    for (int y = 0; y < out_height; ++y) {
        // Samples at pixel centres: 4 rows into 2 read rows 1 and 3. The clamp repeats edge rows
        // where the rectangle leaves the image.
        int sy = std::clamp(int(top + (float(y) + 0.5f) * step_y), 0, source.height - 1);
        const uint8_t* row = source.rgba.data() + size_t(sy) * size_t(source.width) * 4;
        uint8_t* dst = out + size_t(y) * size_t(out_width) * 4;
        for (int x = 0; x < out_width; ++x) {
            int sx = std::clamp(int(left + (float(x) + 0.5f) * step_x), 0, source.width - 1);
            std::memcpy(dst + size_t(x) * 4, row + size_t(sx) * 4, 4);
        }
    }
}

} // namespace tlw::zysb
