/*
 * Paints the background first, then each person in slot order through a mask that zysb::Matting
 * draws from the joints, filling the picture and the matte in the same pass. Both outputs are
 * resized and overwritten, so used buffers may be passed in.
 */
#include "content/tools/FigureRenderer.h"

#include "zysb/Matting.h"

namespace tlw::tools {

namespace {

constexpr uint8_t WALL[3] = { 196, 202, 212 };
constexpr uint8_t FLOOR[3] = { 150, 140, 128 };
constexpr double FLOOR_LINE = 0.22; // normalised height, from the bottom
constexpr uint8_t FIGURES[][3] = { { 232, 140, 64 }, { 64, 170, 184 }, { 120, 96, 200 }, { 90, 170, 90 },
    { 200, 80, 110 }, { 170, 150, 60 }, { 80, 120, 200 }, { 150, 100, 70 } };

} // namespace

void FigureRenderer::render(int width, int height, const std::vector<std::array<zysb::Vec2, zysb::JOINT_COUNT>>& people,
    zysb::Image& colour, std::vector<uint8_t>& matte)
{
    size_t pixels = size_t(width) * size_t(height);
    colour.width = width;
    colour.height = height;
    colour.rgba.assign(pixels * 4, 255);
    matte.assign(pixels, 0);
    // Row 0 is the top, so the height from the bottom is turned over: with 720 rows the floor
    // starts at row 561.
    int floor_row = int(double(height) * (1.0 - FLOOR_LINE));
    for (int y = 0; y < height; ++y) {
        const uint8_t* tone = y < floor_row ? WALL : FLOOR;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &colour.rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = tone[0];
            p[1] = tone[1];
            p[2] = tone[2];
        }
    }
    zysb::Image mask;
    mask.width = width;
    mask.height = height;
    mask.rgba.assign(pixels * 4, 0);
    for (size_t i = 0; i < people.size(); ++i) {
        zysb::Matting::pose_mask(mask, { people[i] });
        // The palette repeats after eight people: slot 8 gets the colour of slot 0.
        const uint8_t* tone = FIGURES[i % (sizeof FIGURES / sizeof FIGURES[0])];
        for (size_t p = 0; p < pixels; ++p) {
            // Only fully opaque mask pixels count, which keeps the matte at 0 or 255. Where
            // figures overlap, the later slot covers the earlier.
            if (mask.rgba[p * 4 + 3] != 255)
                continue;
            colour.rgba[p * 4] = tone[0];
            colour.rgba[p * 4 + 1] = tone[1];
            colour.rgba[p * 4 + 2] = tone[2];
            matte[p] = 255;
        }
    }
}

} // namespace tlw::tools
