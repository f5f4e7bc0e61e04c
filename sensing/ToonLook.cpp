#include "sensing/ToonLook.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace tlw {

namespace {

constexpr float INK[3] = { 0.13f, 0.09f, 0.07f };
constexpr float INV255 = 1.0f / 255.0f;

inline float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }
// The square root of a sum of squares, never negative.
inline float root(float v) { return std::sqrt(v); }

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
    // Luma and alpha of every pixel, 0..1, read once, with two pixels of
    // the edge repeated on every side so that the neighbours need no clamp.
    constexpr int PAD = 2;
    const int pw = w + 2 * PAD;
    const size_t padded = size_t(pw) * size_t(h + 2 * PAD);
    std::vector<float> luma(padded), alpha(padded);
    const uint8_t* src = picture.data();
    for (int py = 0; py < h + 2 * PAD; ++py) {
        const int y = std::clamp(py - PAD, 0, h - 1);
        for (int px = 0; px < pw; ++px) {
            const int x = std::clamp(px - PAD, 0, w - 1);
            const uint8_t* p = src + (size_t(y) * size_t(w) + size_t(x)) * 4;
            const size_t i = size_t(py) * size_t(pw) + size_t(px);
            luma[i] = (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) * INV255;
            alpha[i] = p[3] * INV255;
        }
    }

    const float lv = float(levels), sat = float(saturation), soft = float(softness), bright = float(brightness);
    const float edge = float(edge_strength) * 4.0f;
    const std::ptrdiff_t up1 = pw, up2 = 2 * std::ptrdiff_t(pw);
    // One row at a time in planes of floats, so that the compiler can run
    // each loop below over several pixels at once.
    const size_t width = static_cast<size_t>(w);
    std::vector<float> outline(width), channel(width), grey(width), toned(width * 3);
    uint8_t* dst = out.data();
    for (int y = 0; y < h; ++y) {
        const size_t row = size_t(y + PAD) * size_t(pw) + PAD;
        const float* L = &luma[row];
        const float* A = &alpha[row];
        const uint8_t* p = src + size_t(y) * size_t(w) * 4;
        uint8_t* o = dst + size_t(y) * size_t(w) * 4;
        // Neighbours 1.5 texels away under linear filtering: the mean of the
        // pixels one and two steps away.
        for (int x = 0; x < w; ++x) {
            const float lx = 0.5f * ((L[x + 1] + L[x + 2]) - (L[x - 1] + L[x - 2]));
            const float ly = 0.5f * ((L[x + up1] + L[x + up2]) - (L[x - up1] + L[x - up2]));
            const float ae = 0.5f * (std::fabs((A[x + 1] + A[x + 2]) - (A[x - 1] + A[x - 2]))
                + std::fabs((A[x + up1] + A[x + up2]) - (A[x - up1] + A[x - up2])));
            outline[size_t(x)] = clamp01(root(lx * lx + ly * ly) * edge + ae * 1.1f) * 0.85f;
            grey[size_t(x)] = L[x];
        }
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < w; ++x)
                channel[size_t(x)] = p[size_t(x) * 4 + size_t(c)] * INV255;
            const float ink = INK[c];
            float* t = &toned[size_t(c) * size_t(w)];
            for (int x = 0; x < w; ++x) {
                const float g = grey[size_t(x)];
                const float sv = clamp01(g + (channel[size_t(x)] - g) * sat);
                // sv x levels + 0.5 is never negative: truncation is the floor.
                const float posterised = float(int(sv * lv + 0.5f)) / lv;
                const float q = clamp01((posterised + (sv - posterised) * soft) * bright);
                t[x] = clamp01(q + (ink - q) * outline[size_t(x)]) * 255.0f + 0.5f;
            }
        }
        for (int x = 0; x < w; ++x) {
            o[size_t(x) * 4 + 0] = uint8_t(int(toned[size_t(x)]));
            o[size_t(x) * 4 + 1] = uint8_t(int(toned[size_t(w) + size_t(x)]));
            o[size_t(x) * 4 + 2] = uint8_t(int(toned[2 * size_t(w) + size_t(x)]));
            o[size_t(x) * 4 + 3] = p[size_t(x) * 4 + 3];
        }
    }
}

} // namespace tlw
