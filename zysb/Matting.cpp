/*
 * Sets the alpha byte of RGBA images in place, leaving the colours alone: fully opaque, from a
 * matte, or from a mask drawn around the joints of each person. Boxes and joints come in
 * normalised with y up, while pixel rows run downwards, so each path flips y. person_box() gives
 * pose_mask() the person's height, from which the limb thickness follows.
 */
#include "zysb/Matting.h"

#include <algorithm>
#include <cmath>

namespace tlw::zysb {

namespace {

// Bones as joint pairs, in the skeleton order.
constexpr int BONES[][2] = { { 0, 1 }, { 1, 20 }, { 20, 2 }, { 2, 3 }, { 20, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 },
    { 7, 21 }, { 6, 22 }, { 20, 8 }, { 8, 9 }, { 9, 10 }, { 10, 11 }, { 11, 23 }, { 10, 24 }, { 0, 12 }, { 12, 13 },
    { 13, 14 }, { 14, 15 }, { 0, 16 }, { 16, 17 }, { 17, 18 }, { 18, 19 } };

// Both are shares of a person's size: the margin is added on each side of the joints' extent, and
// the limb radius is taken from the box height with that margin included.
constexpr float BOX_MARGIN = 0.12f;
constexpr float LIMB_RADIUS_OF_HEIGHT = 0.05f;

struct PixelBox {
    int x0, y0, x1, y1; // inclusive-exclusive, y down
};

PixelBox to_pixels(const Rect& r, int width, int height)
{
    auto px = [&](float v, int size) { return std::clamp(int(std::lround(v * float(size))), 0, size); };
    // The top row comes from the box's upper edge, y + h. On 640 x 480, the box x 0.25, y 0.5, w
    // 0.5, h 0.25 gives columns 160 to 480 and rows 120 to 240.
    return { px(r.x, width), px(1.0f - (r.y + r.h), height), px(r.x + r.w, width), px(1.0f - r.y, height) };
}

} // namespace

// Makes the picture opaque, not transparent.
void Matting::clear_alpha(Image& image)
{
    size_t pixels = size_t(image.width) * size_t(image.height);
    for (size_t i = 0; i < pixels && i * 4 + 3 < image.rgba.size(); ++i)
        image.rgba[i * 4 + 3] = 255;
}

void Matting::apply_matte(Image& image, const std::vector<uint8_t>& matte, int mode, const std::vector<Rect>& boxes)
{
    size_t pixels = size_t(image.width) * size_t(image.height);
    if (matte.size() < pixels || image.rgba.size() < pixels * 4)
        return;
    if (mode == FULL_FRAME) {
        for (size_t i = 0; i < pixels; ++i)
            image.rgba[i * 4 + 3] = matte[i];
        return;
    }
    // Outside the boxes nothing stays visible, so an empty box list leaves the image fully
    // transparent.
    for (size_t i = 0; i < pixels; ++i)
        image.rgba[i * 4 + 3] = 0;
    for (const Rect& box : boxes) {
        PixelBox b = to_pixels(box, image.width, image.height);
        for (int y = b.y0; y < b.y1; ++y) {
            size_t row = size_t(y) * size_t(image.width);
            for (int x = b.x0; x < b.x1; ++x)
                image.rgba[(row + size_t(x)) * 4 + 3] = matte[row + size_t(x)];
        }
    }
}

void Matting::pose_mask(Image& image, const std::vector<std::array<Vec2, JOINT_COUNT>>& people)
{
    size_t pixels = size_t(image.width) * size_t(image.height);
    if (image.rgba.size() < pixels * 4)
        return;
    for (size_t i = 0; i < pixels; ++i)
        image.rgba[i * 4 + 3] = 0;
    float w = float(image.width);
    float h = float(image.height);
    for (const auto& screen : people) {
        Rect box = person_box(screen);
        // A box 0.8 high on a 1080-pixel image gives 43.2 pixels; the floor of 2 keeps distant
        // people from vanishing.
        float radius = std::max(2.0f, box.h * h * LIMB_RADIUS_OF_HEIGHT);
        for (const auto& bone : BONES) {
            float ax = screen[bone[0]].x * w, ay = (1.0f - screen[bone[0]].y) * h;
            float bx = screen[bone[1]].x * w, by = (1.0f - screen[bone[1]].y) * h;
            int x0 = std::clamp(int(std::min(ax, bx) - radius), 0, image.width);
            int x1 = std::clamp(int(std::max(ax, bx) + radius) + 1, 0, image.width);
            int y0 = std::clamp(int(std::min(ay, by) - radius), 0, image.height);
            int y1 = std::clamp(int(std::max(ay, by) + radius) + 1, 0, image.height);
            float dx = bx - ax, dy = by - ay;
            // Two joints on the same spot would divide by zero; with the floor, t is 0 and the
            // bone becomes a disc.
            float length2 = std::max(dx * dx + dy * dy, 1e-6f);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    float px = float(x) + 0.5f - ax, py = float(y) + 0.5f - ay;
                    // Nearest point along the bone, held between its ends, which rounds them off.
                    float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
                    float ex = px - t * dx, ey = py - t * dy;
                    if (ex * ex + ey * ey <= radius * radius)
                        image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] = 255;
                }
            }
        }
    }
}

Rect Matting::person_box(const std::array<Vec2, JOINT_COUNT>& screen)
{
    float min_x = 1e9f, min_y = 1e9f, max_x = -1e9f, max_y = -1e9f;
    for (const Vec2& p : screen) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    // Holds when no joint gave a usable coordinate, for instance when all are NaN, as those never
    // win a comparison.
    if (max_x < min_x || max_y < min_y)
        return {};
    float mx = (max_x - min_x) * BOX_MARGIN, my = (max_y - min_y) * BOX_MARGIN;
    // Joints from x 0.4 to 0.6 widen to 0.376 to 0.624; the clamp then keeps the box inside the
    // picture.
    min_x = std::clamp(min_x - mx, 0.0f, 1.0f);
    max_x = std::clamp(max_x + mx, 0.0f, 1.0f);
    min_y = std::clamp(min_y - my, 0.0f, 1.0f);
    max_y = std::clamp(max_y + my, 0.0f, 1.0f);
    return Rect { min_x, min_y, max_x - min_x, max_y - min_y };
}

} // namespace tlw::zysb
