#pragma once
// FaceCapture: crops a square face tile around a person's head out of one
// colour camera frame and scales it to TILE_SIZE x TILE_SIZE RGBA. Stateless.

#include "runtime/Geometry.h"
#include "runtime/Image.h"

#include <optional>

namespace tlw {

class FaceCapture {
public:
    static constexpr int TILE_SIZE = 256;
    static constexpr double MIN_HALF_PX = 24.0;
    static constexpr double HEAD_NECK_SCALE = 1.3;
    static constexpr double BOUNDS_WIDTH_SCALE = 0.22;
    static constexpr int MIN_CROP_PX = 16;
    static constexpr double MIN_ASPECT = 0.4;
    static constexpr double MAX_ASPECT = 2.5;

    // `head_px` and `neck_px` in frame pixels (y down), (0, 0) for a missing
    // point; `bounds_px` the person's box (width 0: none); `matte_present`
    // keeps the frame's alpha as the person matte, else alpha becomes 255.
    // Nothing when there is no frame, no head or no usable crop.
    static std::optional<Image> make_tile(const Image* color, Vec2 head_px, Vec2 neck_px, Rect bounds_px, bool matte_present);
};

} // namespace tlw
