/*
 * Turns a picture into a cartoon in two steps: luma and alpha are first read into arrays, then
 * each pixel is recoloured and inked from them. The colour work needs only the pixel itself, while
 * the outline compares neighbours up to two pixels away. The value-returning apply() wraps the one
 * that fills a caller's image, and the settings are only read.
 */
#include "sensing/ToonLook.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tlw {

namespace {

constexpr float INK[3] = { 0.13f, 0.09f, 0.07f };
constexpr float INV255 = 1.0f / 255.0f;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

} // namespace

Image ToonLook::apply(const Image& picture) const
{
    Image out;
    apply(picture, out);
    return out;
}

void ToonLook::apply(const Image& picture, Image& out) const
{
    const int w = picture.width(), h = picture.height();
    if (out.width() != w || out.height() != h)
        out = Image(w, h);
    if (picture.is_empty())
        return;
    // Luma and alpha of every pixel, 0..1, read once.
    const size_t count = size_t(w) * size_t(h);
    // Neighbours are read only from these copies, never from pixels that the loop has already
    // written.
    std::vector<float> luma(count), alpha(count);
    const uint8_t* src = picture.data();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = src + i * 4;
        luma[i] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) * INV255;
        alpha[i] = p[3] * INV255;
    }
    // A value 1.5 texels away along one axis under linear filtering: the mean
    // of the pixels one and two steps away, the edges clamped.
    auto at = [&](const std::vector<float>& v, int x, int y) {
        // At the border the edge pixel repeats, so at x = 0 both samples to the left are pixel 0
        // itself.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return v[size_t(y) * size_t(w) + size_t(x)];
    };
    auto far_x = [&](const std::vector<float>& v, int x, int y, int dir) {
        return 0.5f * (at(v, x + dir, y) + at(v, x + 2 * dir, y));
    };
    auto far_y = [&](const std::vector<float>& v, int x, int y, int dir) {
        return 0.5f * (at(v, x, y + dir) + at(v, x, y + 2 * dir));
    };

    const float lv = float(levels), sat = float(saturation), soft = float(softness), bright = float(brightness);
    const float edge = float(edge_strength) * 4.0f;
    uint8_t* dst = out.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const uint8_t* p = src + i * 4;
            const float g = luma[i];
            const float lx = far_x(luma, x, y, 1) - far_x(luma, x, y, -1);
            const float ly = far_y(luma, x, y, 1) - far_y(luma, x, y, -1);
            const float ae = std::fabs(far_x(alpha, x, y, 1) - far_x(alpha, x, y, -1))
                + std::fabs(far_y(alpha, x, y, 1) - far_y(alpha, x, y, -1));
            // A luma difference of 0.25 already gives full ink at edge strength 1. The alpha term
            // does not depend on that strength, so a strength of 0 still outlines the matte. The
            // factor 0.85 lets some colour through the darkest line.
            const float outline = clamp01(std::sqrt(lx * lx + ly * ly) * edge + ae * 1.1f) * 0.85f;
            uint8_t* o = dst + i * 4;
            for (int c = 0; c < 3; ++c) {
                // Saturation scales the distance from grey: 0 gives the luma, 1 the original
                // colour.
                const float s = clamp01(g + (p[c] * INV255 - g) * sat);
                // Rounds to the nearest step: with 6 levels, 0.4 becomes floor(2.9) / 6 = 0.333.
                // Softness then goes back towards 0.4, and 0.5 would give 0.367.
                const float posterised = std::floor(s * lv + 0.5f) / lv;
                const float q = clamp01((posterised + (s - posterised) * soft) * bright);
                const float v = q + (INK[c] - q) * outline;
                // The clamp keeps the cast within a byte, and adding 0.5 rounds instead of
                // truncating.
                o[c] = uint8_t(clamp01(v) * 255.0f + 0.5f);
            }
            o[3] = p[3];
        }
    }
}

} // namespace tlw
