#pragma once
// SupersampledPaint: a picture drawn from a function of its pixel plane
// (x right, y down, in pixels) with 4 x 4 samples a pixel. Each pixel's
// colour is the samples' mean weighted by their alpha, its alpha their mean
// alpha; a pixel no sample covers stays transparent black.

#include "runtime/Image.h"

#include <functional>

namespace tlw {

class SupersampledPaint {
public:
    // A straight (not premultiplied) colour, each part 0..1.
    struct Rgba {
        double r = 0, g = 0, b = 0, a = 0;
    };
    using Shape = std::function<Rgba(double x, double y)>;

    static constexpr int SUB = 4; // samples a pixel, each way

    static Image paint(int width, int height, const Shape& shape);
};

} // namespace tlw
