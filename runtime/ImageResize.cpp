// Image::resized: separable resampling in premultiplied alpha, so that
// transparent pixels lend no colour to their neighbours.
#include "runtime/Image.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace tlw {

namespace {

constexpr double LANCZOS_A = 3.0;

// The limit at 0 is 1; the formula itself would give 0 / 0 there.
double sinc(double x)
{
    if (x == 0)
        return 1;
    double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Weight of a source pixel at distance x, measured in units of the stretched kernel; it is zero
// from 3 on for Lanczos and from 1 on for bilinear.
double kernel(ResizeFilter filter, double x)
{
    x = std::fabs(x);
    if (filter == ResizeFilter::LANCZOS)
        return x < LANCZOS_A ? sinc(x) * sinc(x / LANCZOS_A) : 0;
    return x < 1 ? 1 - x : 0; // bilinear: the triangle
}

// The source pixels (already clamped to the edges) and weights that make
// each destination pixel along one axis.
struct Contribution {
    // Parallel to weights. The same source may appear several times near an edge, each time with
    // its own weight.
    std::vector<size_t> sources;
    std::vector<float> weights;
};

// Both sizes must be above 0. Bilinear 8 to 4: scale, stretch and support are 2, and pixel 0 has
// its centre at 0.5. Taps -1 to 2 weigh 0.25, 0.75, 0.75, 0.25, which become 0.125, 0.375, 0.375,
// 0.125 after division by their sum; tap -1 reads pixel 0.
std::vector<Contribution> contributions(int source, int dest, ResizeFilter filter)
{
    std::vector<Contribution> out(static_cast<size_t>(dest));
    double scale = static_cast<double>(source) / dest;
    double stretch = std::max(1.0, scale); // shrinking widens the kernel
    double support = (filter == ResizeFilter::LANCZOS ? LANCZOS_A : 1.0) * stretch;
    for (int i = 0; i < dest; ++i) {
        // Maps pixel centres, not corners, so the picture does not shift when its size changes.
        double center = (i + 0.5) * scale - 0.5;
        // The + 1 here and the - 1 below leave out taps lying exactly on the border of the
        // support, where the kernel is zero.
        int first = static_cast<int>(std::floor(center - support)) + 1;
        int last = static_cast<int>(std::ceil(center + support)) - 1;
        Contribution& c = out[static_cast<size_t>(i)];
        std::vector<double> weights;
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            double w = kernel(filter, (j - center) / stretch);
            if (w == 0)
                continue; // a tap that adds nothing costs a pass over its pixels
            weights.push_back(w);
            sum += w;
            // Only the index is clamped; the weight still comes from the unclamped distance, so an
            // edge pixel stands in for its missing neighbours.
            c.sources.push_back(static_cast<size_t>(std::clamp(j, 0, source - 1)));
        }
        // Weights are scaled to add up to 1, so an area of one colour keeps its colour and alpha.
        for (double w : weights)
            c.weights.push_back(static_cast<float>(sum != 0 ? w / sum : w));
    }
    return out;
}

} // namespace

Image Image::resized(int width, int height, ResizeFilter filter) const
{
    width = std::max(0, width);
    height = std::max(0, height);
    // An empty source still gives an image of the wanted size, fully transparent; the code below
    // may then count on nonzero sizes.
    if (is_empty() || width == 0 || height == 0)
        return Image(width, height);

    if (filter == ResizeFilter::NEAREST) {
        Image out(width, height);
        for (int y = 0; y < height; ++y) {
            // Takes the source pixel under the destination pixel's centre: 4 rows to 2 picks rows
            // 1 and 3. The min keeps the index inside the image.
            int sy = std::min(m_height - 1, static_cast<int>((y + 0.5) * m_height / height));
            for (int x = 0; x < width; ++x) {
                int sx = std::min(m_width - 1, static_cast<int>((x + 0.5) * m_width / width));
                out.set_pixel(x, y, pixel(sx, sy));
            }
        }
        return out;
    }

    // Premultiplied source, in floats: the two passes are the whole cost.
    size_t sw = static_cast<size_t>(m_width), sh = static_cast<size_t>(m_height);
    std::vector<float> src(sw * sh * 4);
    for (size_t i = 0; i < sw * sh; ++i) {
        const float a = m_pixels[i * 4 + 3];
        for (size_t k = 0; k < 3; ++k)
            src[i * 4 + k] = m_pixels[i * 4 + k] * a / 255.0f;
        src[i * 4 + 3] = a;
    }

    // Horizontal pass: width x source height.
    size_t dw = static_cast<size_t>(width), dh = static_cast<size_t>(height);
    std::unique_ptr<float[]> mid(new float[dw * sh * 4]); // every value is written below
    // The weights depend only on the column, so one table serves all rows.
    const auto across = contributions(m_width, width, filter);
    for (size_t y = 0; y < sh; ++y) {
        const float* row = &src[y * sw * 4];
        for (size_t x = 0; x < dw; ++x) {
            const Contribution& c = across[x];
            float v[4] = { 0, 0, 0, 0 };
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const float* s = row + c.sources[k] * 4;
                const float w = c.weights[k];
                for (size_t ch = 0; ch < 4; ++ch)
                    v[ch] += s[ch] * w;
            }
            float* d = &mid[(y * dw + x) * 4];
            for (size_t ch = 0; ch < 4; ++ch)
                d[ch] = v[ch];
        }
    }

    // Vertical pass, then back to straight alpha.
    Image out(width, height);
    // This pass reads rows of mid, already at the final width, and adds them up whole in line,
    // going through memory in order instead of down single columns.
    const auto down = contributions(m_height, height, filter);
    std::vector<float> line(dw * 4);
    for (size_t y = 0; y < dh; ++y) {
        const Contribution& c = down[y];
        std::fill(line.begin(), line.end(), 0.0f);
        for (size_t k = 0; k < c.weights.size(); ++k) {
            const float* s = &mid[c.sources[k] * dw * 4];
            const float w = c.weights[k];
            for (size_t i = 0; i < dw * 4; ++i)
                line[i] += s[i] * w;
        }
        uint8_t* d = out.m_pixels.data() + out.index(0, static_cast<int>(y));
        for (size_t x = 0; x < dw; ++x, d += 4) {
            const float* v = &line[x * 4];
            // Zero alpha has no colour to recover, and Lanczos weights can be negative and push
            // alpha below zero; both become a transparent pixel before the division.
            if (!(v[3] > 0)) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Lanczos can also overshoot above 255, so alpha is capped before it serves as
            // divisor.
            const float a = std::min(v[3], 255.0f);
            const float unpremultiply = 255.0f / a; // one division a pixel
            // Colour can leave the range in the same way and is clamped first. Adding 0.5 then
            // rounds to nearest, and at most 255.5 is cut to 255, so the cast cannot wrap.
            for (size_t ch = 0; ch < 3; ++ch)
                d[ch] = static_cast<uint8_t>(std::max(std::min(v[ch] * unpremultiply, 255.0f), 0.0f) + 0.5f);
            d[3] = static_cast<uint8_t>(a + 0.5f);
        }
    }
    return out;
}

} // namespace tlw
