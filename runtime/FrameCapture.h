#pragma once
// FrameCapture: the pixels of one drawn frame, 32-bit ARGB, row by row.

#include "runtime/Geometry.h"

#include <cstdint>
#include <vector>

namespace tlw {

struct FrameCapture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;

    Color pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return { 0, 0, 0, 0 };
        uint32_t p = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return { uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24) };
    }
};

} // namespace tlw
