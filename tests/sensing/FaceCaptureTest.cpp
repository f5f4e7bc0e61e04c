#include "sensing/FaceCapture.h"

#include <gtest/gtest.h>

using namespace tlw;

namespace {

constexpr Color UPPER { 230, 180, 150, 255 };
constexpr Color LOWER { 200, 140, 110, 255 };
constexpr Color BACKGROUND { 26, 51, 204, 0 };

// 640x480: a skin-coloured disc of radius 50 at (320, 200), lighter in its
// upper half, on a transparent blue background.
Image disc_frame()
{
    Image frame(640, 480, BACKGROUND);
    for (int y = 150; y <= 250; ++y)
        for (int x = 270; x <= 370; ++x) {
            const int dx = x - 320, dy = y - 200;
            if (dx * dx + dy * dy <= 50 * 50)
                frame.set_pixel(x, y, y < 200 ? UPPER : LOWER);
        }
    return frame;
}

const Rect PERSON { 250, 120, 140, 360 };

} // namespace

TEST(FaceCapture, CropsAnUprightMattedTileAroundTheHead)
{
    const Image frame = disc_frame();
    auto tile = FaceCapture::make_tile(&frame, { 320, 200 }, { 320, 260 }, PERSON, true);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->width(), 256);
    EXPECT_EQ(tile->height(), 256);
    EXPECT_EQ(tile->pixel(128, 128).a, 255);
    EXPECT_EQ(tile->pixel(3, 3).a, 0);
    EXPECT_EQ(tile->pixel(128, 70), UPPER);
    EXPECT_EQ(tile->pixel(128, 190), LOWER);
}

TEST(FaceCapture, RefusesMissingHeadsAndUnusableCrops)
{
    const Image frame = disc_frame();
    const Image empty;
    struct Case {
        const char* name;
        const Image* frame;
        Vec2 head, neck;
        Rect box;
    };
    const Case cases[] = {
        { "no frame", nullptr, { 320, 200 }, { 320, 260 }, PERSON },
        { "empty frame", &empty, { 320, 200 }, { 320, 260 }, PERSON },
        { "head at (0, 0)", &frame, { 0, 0 }, { 320, 260 }, PERSON },
        { "head off the frame: cut to 1 px", &frame, { 900, 300 }, { 900, 360 }, {} },
        { "no neck and no box", &frame, { 320, 200 }, { 0, 0 }, {} },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(FaceCapture::make_tile(c.frame, c.head, c.neck, c.box, true)) << c.name;
}

TEST(FaceCapture, ShortNeckClampsTheHalfSideUpTo24)
{
    const Image frame = disc_frame();
    auto tile = FaceCapture::make_tile(&frame, { 320, 200 }, { 320, 205 }, {}, true);
    ASSERT_TRUE(tile);
    // A 48x48 crop lies inside the disc: even the corners are opaque.
    EXPECT_EQ(tile->pixel(0, 0).a, 255);
    EXPECT_EQ(tile->pixel(255, 255).a, 255);
}

TEST(FaceCapture, PersonBoxWidthSetsTheHalfSide)
{
    const Image frame = disc_frame();
    auto tile = FaceCapture::make_tile(&frame, { 320, 200 }, { 0, 0 }, { 170, 100, 300, 380 }, true);
    ASSERT_TRUE(tile);
    // Half side 66: a 132 px crop, so the disc's edge falls near column 128 - 97.
    EXPECT_EQ(tile->pixel(22, 128).a, 0);
    EXPECT_EQ(tile->pixel(40, 128).a, 255);
}

TEST(FaceCapture, WithoutMatteEveryPixelIsOpaqueAndKeepsItsColour)
{
    const Image frame = disc_frame();
    auto tile = FaceCapture::make_tile(&frame, { 320, 200 }, { 320, 260 }, PERSON, false);
    ASSERT_TRUE(tile);
    for (int y = 0; y < 256; y += 15)
        for (int x = 0; x < 256; x += 15)
            ASSERT_EQ(tile->pixel(x, y).a, 255) << x << "," << y;
    EXPECT_EQ(tile->pixel(3, 3), BACKGROUND.with_alpha(255));
}
