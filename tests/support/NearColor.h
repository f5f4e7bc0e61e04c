#pragma once
// near_color: whether a drawn pixel's red, green and blue each lie within
// `tolerance` of the wanted colour (alpha is not compared): the screenshot
// tests' check at known places, where anti-aliasing and blending move
// colours a little.

#include "runtime/Geometry.h"

#include <cstdlib>

namespace tlw::test {

inline bool near_color(Color c, Color want, int tolerance)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance
        && std::abs(c.b - want.b) <= tolerance;
}

} // namespace tlw::test
