#pragma once
// CardioPalette: the colours of the cardio steps and widgets, given as the
// design's 0..1 components, and a helper that turns such components into a
// Color.

#include "runtime/Geometry.h"

#include <cmath>

namespace tlw {

constexpr Color rgbf(double r, double g, double b, double a = 1.0)
{
    auto byte = [](double v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : int(v * 255.0 + 0.5)); };
    return { byte(r), byte(g), byte(b), byte(a) };
}

namespace cardio_palette {
constexpr Color WHITE { 255, 255, 255, 255 };
constexpr Color DARK_BROWN = rgbf(0.24, 0.17, 0.08);     // band text, big button text
constexpr Color LABEL_BROWN = rgbf(0.478, 0.31, 0.118);  // step labels, chip text
constexpr Color TITLE = rgbf(0.227, 0.192, 0.161);       // stop and summary titles
constexpr Color LIGHT_BROWN = rgbf(0.541, 0.416, 0.271); // "next" label, strip label
constexpr Color ORANGE = rgbf(0.941, 0.659, 0.188);      // chips on, check badge
constexpr Color PRESSED_YELLOW = rgbf(1.0, 0.8745098, 0.043137256);
} // namespace cardio_palette

} // namespace tlw
