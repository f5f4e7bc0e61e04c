/*
 * Sizes a square around the head from the head-neck distance and the body box, fits it into the
 * frame, then crops and scales it.
 */
#include "sensing/FaceCapture.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

bool is_missing(Vec2 p) { return p.x == 0.0f && p.y == 0.0f; }

} // namespace

std::optional<Image> FaceCapture::make_tile(const Image* color, Vec2 head_px, Vec2 neck_px, Rect bounds_px, bool matte_present)
{
    if (!color || color->is_empty() || is_missing(head_px))
        return std::nullopt;
    const int frame_w = color->width();
    const int frame_h = color->height();

    double half = 0.0;
    if (!is_missing(neck_px))
        half = std::hypot(double(head_px.x) - neck_px.x, double(head_px.y) - neck_px.y) * HEAD_NECK_SCALE;
    if (bounds_px.w > 0.0f)
        half = std::max(half, std::fabs(double(bounds_px.w)) * BOUNDS_WIDTH_SCALE);
    // With neither neck nor box there is no size to go by. The negated test also turns away NaN.
    if (!(half > 0.0))
        return std::nullopt;
    // A neck 60 px away gives 78 and a box 400 px wide gives 88, so 88 is used. The frame limit is
    // applied last and beats the minimum in tiny frames.
    half = std::min(std::max(half, MIN_HALF_PX), std::min(frame_w, frame_h) * 0.5);

    const double fx = std::floor(head_px.x - half);
    const double fy = std::floor(head_px.y - half);
    const double side = std::ceil(2.0 * half);
    // Must come before the conversions to int, which are undefined for NaN or infinity.
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return std::nullopt;
    const int x = int(std::clamp(fx, 0.0, double(frame_w - 1)));
    const int y = int(std::clamp(fy, 0.0, double(frame_h - 1)));
    // A square crossing the right or bottom edge is shortened, so the crop may not be square and
    // the resize below stretches it.
    const int w = int(std::min(side, double(frame_w - x)));
    const int h = int(std::min(side, double(frame_h - y)));
    if (w < MIN_CROP_PX || h < MIN_CROP_PX)
        return std::nullopt;
    const double aspect = double(w) / double(h);
    if (aspect < MIN_ASPECT || aspect > MAX_ASPECT)
        return std::nullopt;

    // Without a matte the alpha is opaque before scaling, so the colours of
    // a transparent background survive the premultiplied resize.
    Image crop = color->cropped(x, y, w, h);
    if (!matte_present) {
        uint8_t* p = crop.data();
        const size_t count = size_t(crop.width()) * size_t(crop.height());
        for (size_t i = 0; i < count; ++i)
            p[i * 4 + 3] = 255;
    }
    Image tile = crop.resized(TILE_SIZE, TILE_SIZE, ResizeFilter::BILINEAR);
    return tile;
}

} // namespace tlw
