// Image::resized: separable resampling in premultiplied alpha, so that
// transparent pixels lend no colour to their neighbours.
#include "runtime/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr double LANCZOS_A = 3.0;

double sinc(double x)
{
    if (x == 0)
        return 1;
    double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double kernel(ResizeFilter filter, double x)
{
    x = std::fabs(x);
    if (filter == ResizeFilter::LANCZOS)
        return x < LANCZOS_A ? sinc(x) * sinc(x / LANCZOS_A) : 0;
    return x < 1 ? 1 - x : 0; // bilinear: the triangle
}

// The source pixels and weights that make each destination pixel along one axis.
struct Contribution {
    int first = 0; // the first of `weights.size()` consecutive source positions (before clamping)
    std::vector<double> weights;
};

std::vector<Contribution> contributions(int source, int dest, ResizeFilter filter)
{
    std::vector<Contribution> out(static_cast<size_t>(dest));
    double scale = static_cast<double>(source) / dest;
    double stretch = std::max(1.0, scale); // shrinking widens the kernel
    double support = (filter == ResizeFilter::LANCZOS ? LANCZOS_A : 1.0) * stretch;
    for (int i = 0; i < dest; ++i) {
        double center = (i + 0.5) * scale - 0.5;
        int first = static_cast<int>(std::floor(center - support)) + 1;
        int last = static_cast<int>(std::ceil(center + support)) - 1;
        Contribution& c = out[static_cast<size_t>(i)];
        c.first = first;
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            double w = kernel(filter, (j - center) / stretch);
            c.weights.push_back(w);
            sum += w;
        }
        if (sum != 0)
            for (double& w : c.weights)
                w /= sum;
    }
    return out;
}

} // namespace

Image Image::resized(int width, int height, ResizeFilter filter) const
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (is_empty() || width == 0 || height == 0)
        return Image(width, height);

    if (filter == ResizeFilter::NEAREST) {
        Image out(width, height);
        for (int y = 0; y < height; ++y) {
            int sy = std::min(m_height - 1, static_cast<int>((y + 0.5) * m_height / height));
            for (int x = 0; x < width; ++x) {
                int sx = std::min(m_width - 1, static_cast<int>((x + 0.5) * m_width / width));
                out.set_pixel(x, y, pixel(sx, sy));
            }
        }
        return out;
    }

    // Premultiplied source.
    size_t sw = static_cast<size_t>(m_width), sh = static_cast<size_t>(m_height);
    std::vector<double> src(sw * sh * 4);
    for (size_t i = 0; i < sw * sh; ++i) {
        double a = m_pixels[i * 4 + 3];
        for (size_t k = 0; k < 3; ++k)
            src[i * 4 + k] = m_pixels[i * 4 + k] * a / 255.0;
        src[i * 4 + 3] = a;
    }

    auto clamp_index = [](int j, int n) { return static_cast<size_t>(std::clamp(j, 0, n - 1)); };

    // Horizontal pass: width x source height.
    size_t dw = static_cast<size_t>(width), dh = static_cast<size_t>(height);
    std::vector<double> mid(dw * sh * 4, 0.0);
    auto across = contributions(m_width, width, filter);
    for (size_t y = 0; y < sh; ++y)
        for (size_t x = 0; x < dw; ++x) {
            const Contribution& c = across[x];
            double* d = &mid[(y * dw + x) * 4];
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const double* s = &src[(y * sw + clamp_index(c.first + static_cast<int>(k), m_width)) * 4];
                for (size_t ch = 0; ch < 4; ++ch)
                    d[ch] += s[ch] * c.weights[k];
            }
        }

    // Vertical pass, then back to straight alpha.
    Image out(width, height);
    auto down = contributions(m_height, height, filter);
    for (size_t y = 0; y < dh; ++y) {
        const Contribution& c = down[y];
        for (size_t x = 0; x < dw; ++x) {
            double v[4] = { 0, 0, 0, 0 };
            for (size_t k = 0; k < c.weights.size(); ++k) {
                const double* s = &mid[(clamp_index(c.first + static_cast<int>(k), m_height) * dw + x) * 4];
                for (size_t ch = 0; ch < 4; ++ch)
                    v[ch] += s[ch] * c.weights[k];
            }
            double a = std::clamp(v[3], 0.0, 255.0);
            uint8_t* d = out.m_pixels.data() + out.index(static_cast<int>(x), static_cast<int>(y));
            if (a <= 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            for (size_t ch = 0; ch < 3; ++ch)
                d[ch] = static_cast<uint8_t>(std::lround(std::clamp(v[ch] * 255.0 / a, 0.0, 255.0)));
            d[3] = static_cast<uint8_t>(std::lround(a));
        }
    }
    return out;
}

} // namespace tlw
