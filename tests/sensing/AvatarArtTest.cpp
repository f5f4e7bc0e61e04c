/*
 * Samples single pixels of the pictures that AvatarArt generates and of its circular cut. The
 * tests pick points just inside, on and just outside each edge, so a shift of one pixel or a
 * changed fade shows up. In the messages, d is the distance from the shape's centre to the pixel.
 * Each test builds its own image, so their order does not matter.
 */
#include "sensing/AvatarArt.h"

#include <gtest/gtest.h>

using namespace tlw;

namespace {

// Rounds to the nearest byte instead of cutting off: 0.72 x 255 = 183.6 gives 184.
uint8_t grey(double v) { return uint8_t(std::lround(v * 255)); }

} // namespace

TEST(AvatarArt, CapsuleIsOpaqueInTheMiddleWithSoftRoundEnds)
{
    const Image capsule = AvatarArt::capsule();
    ASSERT_EQ(capsule.width(), 240);
    ASSERT_EQ(capsule.height(), 72);
    for (int y : { 0, 35, 71 })
        EXPECT_EQ(capsule.pixel(100, y), (Color { 255, 255, 255, 255 })) << y;
    EXPECT_EQ(capsule.pixel(36, 0).a, 255) << "the straight part starts at column 36";
    EXPECT_EQ(capsule.pixel(204, 71).a, 255) << "and ends at column 204";
    // The round end is centred on (36, 36), so d is the root of 36² + 6². Alpha falls from 1 at d
    // = 36 to 0 at d = 37, which leaves about half here.
    EXPECT_NEAR(capsule.pixel(0, 30).a, 128, 1) << "d = 36.50: the soft edge";
    // The two ends are not mirror images: column 239 is 35 px from its centre at 204, while column
    // 0 is 36 px from its own.
    EXPECT_EQ(capsule.pixel(239, 30).a, 255) << "d = 35.51 from (204, 36)";
    EXPECT_EQ(capsule.pixel(0, 0).a, 0);
    EXPECT_EQ(capsule.pixel(239, 0).a, 0);
    EXPECT_EQ(capsule.pixel(0, 36).a, 255) << "d = 36: alpha 1";
}

TEST(AvatarArt, CircleHasASoftEdgeAtRadius48)
{
    const Image circle = AvatarArt::circle();
    ASSERT_EQ(circle.width(), 96);
    EXPECT_EQ(circle.pixel(48, 48), (Color { 255, 255, 255, 255 }));
    EXPECT_EQ(circle.pixel(0, 48).a, 255) << "d = 48";
    EXPECT_EQ(circle.pixel(1, 14).a, 0) << "d = 58.0";
    // The fade runs over one pixel beyond radius 48: 49 - 48.08 = 0.92, and 0.92 x 255 is about
    // 234.
    EXPECT_NEAR(circle.pixel(14, 14).a, 234, 1) << "d = 48.08: alpha 0.92";
    EXPECT_EQ(circle.pixel(0, 0).a, 0);
}

TEST(AvatarArt, ShirtHasCollarPlacketAndButtons)
{
    const Image shirt = AvatarArt::shirt();
    ASSERT_EQ(shirt.width(), 120);
    ASSERT_EQ(shirt.height(), 150);
    // Points lie on both sides of the edges: the placket covers columns 53 to 67, and the first
    // button spans 57 to 62 by 33 to 38. Buttons have to be drawn after the placket, or it would
    // cover them.
    const struct {
        int x, y;
        uint8_t level;
        const char* what;
    } cases[] = {
        { 10, 10, grey(0.72), "collar" }, { 60, 23, grey(0.72), "collar's last row" },
        { 60, 50, grey(0.86), "placket" }, { 53, 100, grey(0.86), "placket's left column" },
        { 67, 100, grey(0.86), "placket's right column" }, { 52, 100, 255, "left of the placket" },
        { 68, 100, 255, "right of the placket" }, { 60, 35, grey(0.45), "first button" },
        { 57, 33, grey(0.45), "first button's corner" }, { 62, 38, grey(0.45), "first button's far corner" },
        { 60, 39, grey(0.86), "below the first button" }, { 60, 57, grey(0.45), "second button's top" },
        { 60, 62, grey(0.45), "second button's bottom" }, { 60, 84, grey(0.45), "third button" },
        { 10, 100, 255, "white" },
    };
    for (const auto& c : cases) {
        const Color p = shirt.pixel(c.x, c.y);
        EXPECT_EQ(p, (Color { c.level, c.level, c.level, 255 })) << c.what;
    }
}

TEST(AvatarArt, FaceHasEyesAndASmilingMouth)
{
    const Image face = AvatarArt::face();
    ASSERT_EQ(face.width(), 180);
    EXPECT_EQ(face.pixel(90, 90), AvatarArt::SKIN);
    EXPECT_EQ(face.pixel(61, 76), (Color { 38, 31, 26, 255 })) << "left eye";
    EXPECT_EQ(face.pixel(119, 77), (Color { 38, 31, 26, 255 })) << "right eye";
    EXPECT_EQ(face.pixel(61, 90), AvatarArt::SKIN) << "below the eye (13.5 px)";
    const Color mouth { 140, 51, 46, 255 };
    // In the middle column the mouth is 7 rows thick, centred on row 131. Its left end is centred
    // on row 116, 15 rows higher, and that makes it a smile.
    for (int y = 128; y <= 134; ++y)
        EXPECT_EQ(face.pixel(90, y), mouth) << y;
    EXPECT_EQ(face.pixel(90, 127), AvatarArt::SKIN);
    EXPECT_EQ(face.pixel(90, 135), AvatarArt::SKIN);
    EXPECT_EQ(face.pixel(55, 114), mouth) << "the mouth's left end, centred on row 116";
    EXPECT_EQ(face.pixel(54, 116), AvatarArt::SKIN) << "nothing left of column 55";
    EXPECT_EQ(face.pixel(0, 0).a, 0);
}

TEST(AvatarArt, CutToCircleClearsOutsideAndFadesTheRim)
{
    const Image square(10, 10, { 200, 100, 50, 255 });
    const Image cut = AvatarArt::cut_to_circle(square);
    // Outside the circle the colour is cleared along with the alpha, while the rim keeps its
    // colour.
    EXPECT_EQ(cut.pixel(0, 0), (Color { 0, 0, 0, 0 })) << "outside: transparent black";
    EXPECT_EQ(cut.pixel(5, 5), (Color { 200, 100, 50, 255 }));
    EXPECT_EQ(cut.pixel(1, 5).a, 255) << "d = 3.54 <= r - 1: unchanged";
    // The centre of a 10 px square lies between pixels at 4.5, so d is the root of 4.5² + 0.5².
    // Alpha is scaled by r - d = 5 - 4.53 = 0.47 over the last pixel.
    EXPECT_NEAR(cut.pixel(0, 5).a, 120, 1) << "d = 4.53: alpha x 0.47";
    EXPECT_EQ(cut.pixel(0, 5).r, 200) << "the colour stays";

    const Image wide(20, 10, { 10, 10, 10, 128 });
    const Image cut_wide = AvatarArt::cut_to_circle(wide);
    // The centre is at column 9.5 and r is 5, so column 4 is 5.5 px away and falls outside.
    EXPECT_EQ(cut_wide.pixel(4, 5).a, 0) << "r is half the smaller side";
    EXPECT_EQ(cut_wide.pixel(10, 5).a, 128) << "alpha kept inside";
}
