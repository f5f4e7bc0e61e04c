/*
 * Paints the doll's substitute pictures with plain loops over the pixels, each call building a
 * fresh image and keeping no state. The rounded shapes share one distance-based alpha, while the
 * shirt and the face put opaque details over a base, so the later write wins. The circle cut works
 * on a copy of the given picture and measures from pixel centres instead.
 */
#include "sensing/AvatarArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr Color WHITE { 255, 255, 255, 255 };

uint8_t grey_level(double v) { return uint8_t(std::lround(v * 255.0)); }
Color grey(double v) { return { grey_level(v), grey_level(v), grey_level(v), 255 }; }

// Alpha 0..255 of the soft edge of a circle of radius r centred at (cx, cy).
uint8_t soft_edge(int x, int y, double cx, double cy, double r)
{
    // A pixel at distance r or less stays opaque and one at r + 1 or more vanishes: with r = 48, d
    // = 48.5 gives 0.5 and alpha 128.
    const double d = std::hypot(x - cx, y - cy);
    return uint8_t(std::lround(std::clamp(r - d + 1.0, 0.0, 1.0) * 255.0));
}

} // namespace

Image AvatarArt::capsule()
{
    constexpr int W = 240, H = 72;
    constexpr double R = 36, LEFT = 36, RIGHT = 204;
    Image image(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Columns 36 to 204 keep this value. Outside them the distance to the nearer cap
            // centre decides, which clears the corners.
            uint8_t alpha = 255;
            if (x < LEFT)
                alpha = soft_edge(x, y, LEFT, R, R);
            else if (x > RIGHT)
                alpha = soft_edge(x, y, RIGHT, R, R);
            image.set_pixel(x, y, WHITE.with_alpha(alpha));
        }
    }
    return image;
}

Image AvatarArt::circle()
{
    constexpr int SIDE = 96;
    Image image(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            image.set_pixel(x, y, WHITE.with_alpha(soft_edge(x, y, 48, 48, 48)));
    return image;
}

Image AvatarArt::shirt()
{
    constexpr int W = 120, H = 150;
    Image image(W, H, WHITE);
    const Color collar = grey(0.72), placket = grey(0.86), button = grey(0.45);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Rows 0 to 23 become collar across the full width; tested first, so the placket
            // (columns 53 to 67) begins at row 24.
            if (y < 0.16 * H)
                image.set_pixel(x, y, collar);
            else if (x > 0.44 * W && x < 0.56 * W)
                image.set_pixel(x, y, placket);
        }
    }
    for (int k = 0; k < 3; ++k) {
        // Rows 36, 60 and 84; the small margin keeps 0.4 x 150 from landing on 59.
        const int row = int(H * (0.24 + 0.16 * k) + 1e-9);
        for (int y = row - 3; y < row + 3; ++y)
            for (int x = W / 2 - 3; x < W / 2 + 3; ++x)
                image.set_pixel(x, y, button);
    }
    return image;
}

Image AvatarArt::face()
{
    constexpr int SIDE = 180;
    constexpr double EYE_RADIUS = 11;
    const Color eye { 38, 31, 26, 255 };    // 0.15, 0.12, 0.1
    const Color mouth { 140, 51, 46, 255 }; // 0.55, 0.2, 0.18
    const Vec2 eyes[2] = { { 61.2f, 76.5f }, { 118.8f, 76.5f } };
    Image image(SIDE, SIDE);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            Color c = SKIN.with_alpha(soft_edge(x, y, 90, 90, 90));
            for (Vec2 e : eyes)
                if (std::hypot(x - double(e.x), y - double(e.y)) <= EYE_RADIUS)
                    c = eye;
            image.set_pixel(x, y, c);
        }
    }
    for (int x = 55; x <= 123; ++x) {
        // y grows downwards, so the sine lowers the middle of the mouth into a smile: row 116 at x
        // = 55, row 131 at x = 90.
        const int y = int(117 + 14 * std::sin((x - 55.8) / 68.4 * std::numbers::pi));
        for (int row = y - 3; row <= y + 3; ++row)
            image.set_pixel(x, row, mouth);
    }
    return image;
}

Image AvatarArt::cut_to_circle(const Image& picture)
{
    Image out = picture;
    const double cx = out.width() / 2.0, cy = out.height() / 2.0;
    const double r = std::min(out.width(), out.height()) / 2.0;
    uint8_t* p = out.data();
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x, p += 4) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d >= r) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else if (d > r - 2) {
                // The picture's own alpha is scaled, so parts that were clear stay clear. The
                // factor is already 1 one pixel inside the rim; d = r - 0.25 keeps a quarter.
                p[3] = uint8_t(std::lround(p[3] * std::clamp(r - d, 0.0, 1.0)));
            }
        }
    }
    return out;
}

} // namespace tlw
