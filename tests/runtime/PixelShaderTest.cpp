/*
 * Runs the toon and shine shaders on small images made in memory, then checks ShadedImage, the
 * node that shows such a shader on screen. apply_shader() takes an image, a shader and, for moving
 * effects, a time, and returns a new image, so results can be compared pixel by pixel without a
 * window. The last test adds frames and a pause, where the node's own clock supplies the time.
 */
#include "runtime/App.h"
#include "runtime/PixelShader.h"
#include "runtime/ShadedImage.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace tlw::test {

TEST(PixelShader, ToonBandsTheLightAndKeepsTheHue)
{
    // Red runs from 3 to 255 with green at about half of it. Red is never 0, which the divisions
    // in the hue check need.
    Image ramp(64, 1);
    for (int x = 0; x < 64; ++x)
        ramp.set_pixel(x, 0, { uint8_t(4 * x + 3), uint8_t(2 * x + 1), 0, 255 });
    Image toon = apply_shader(ramp, toon_shader(4, { 0, 0, 0, 0 }));
    std::set<int> reds;
    for (int x = 0; x < 64; ++x) {
        Color in = ramp.pixel(x, 0), out = toon.pixel(x, 0);
        reds.insert(out.r);
        EXPECT_GE(out.r, in.r) << x;
        EXPECT_NEAR(double(out.g) / out.r, double(in.g) / in.r, 0.02) << "hue at " << x;
        EXPECT_EQ(out.a, 255);
    }
    // Levels lie 255 / 3 = 85 apart and the light is rounded up: red 83 becomes 85 and red 87
    // becomes 170. The fourth level, 0, does not occur because the darkest input is 3.
    EXPECT_EQ(reds, (std::set<int> { 85, 170, 255 }));
}

TEST(PixelShader, ToonOutlinesTheEdgeOfTheShape)
{
    // A 3x3 block within an empty border: its centre is the one pixel with opaque neighbours on
    // all sides, so the other eight form the outline.
    Image shape(5, 5);
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            shape.set_pixel(x, y, { 200, 100, 50, 255 });
    Color outline { 10, 10, 10, 255 };
    Image toon = apply_shader(shape, toon_shader(3, outline));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            bool centre = x == 2 && y == 2;
            Color c = toon.pixel(x, y);
            if (!inside)
                EXPECT_EQ(c.a, 0) << x << "," << y;
            else if (centre)
                EXPECT_EQ(c, (Color { 255, 128, 64, 255 }));
            else
                EXPECT_EQ(c, outline) << x << "," << y;
        }
}

TEST(PixelShader, ShineSweepsABrightBandAcrossOverItsPeriod)
{
    Image plain(100, 20, { 60, 60, 120, 255 });
    // A transparent hole for the last check; it lies in row 10, so the brightness search along row
    // 5 does not meet it.
    plain.set_pixel(50, 10, { 0, 0, 0, 0 });
    auto shine = shine_shader(2.0, 20, 0.8f, { 255, 255, 255, 255 }, 0);
    // Where along x the band is brightest at a time.
    auto brightest = [&](double t) {
        Image lit = apply_shader(plain, shine, t);
        // The search starts from the picture's own red of 60, so -1 means that no pixel in the row
        // was lit.
        int best = -1, best_value = 60;
        for (int x = 0; x < 100; ++x)
            if (lit.pixel(x, 5).r > best_value) {
                best_value = lit.pixel(x, 5).r;
                best = x;
            }
        return best;
    };
    int early = brightest(0.7), late = brightest(1.0);
    ASSERT_GE(early, 0);
    EXPECT_GT(late, early) << "the band moves right";
    EXPECT_EQ(brightest(0.0), -1) << "it starts outside the picture";
    EXPECT_EQ(apply_shader(plain, shine, 0.7), apply_shader(plain, shine, 2.7)) << "it repeats every period";
    Image at_half = apply_shader(plain, shine, 1.0);
    EXPECT_EQ(at_half.pixel(50, 10).a, 0) << "transparent pixels stay transparent";
}

TEST(ShadedImage, AnAnimatedShaderRedrawsEachFrameUntilThePauseHoldsIt)
{
    AppHarness h;
    auto& picture = h.screen().add<ShadedImage>("badge", Image(120, 40, { 60, 60, 120, 255 }), shine_shader(1.0, 30));
    picture.set_rect({ 100, 100, 240, 80 });
    picture.set_animated(true);
    h.advance(0.3);
    auto first = h.capture();
    EXPECT_NE(picture.shaded(), picture.image());
    h.advance(0.2);
    auto second = h.capture();
    int changed = 0;
    // Compares one row at half the picture's height over its full 240 px width; each differing
    // pixel adds 1.
    for (int x = 100; x < 340; ++x)
        changed += !(first.pixel(x, 140) == second.pixel(x, 140));
    EXPECT_GT(changed, 20);

    h.app().set_paused(true);
    // Read after the pause has begun and compared exactly, since a held clock must not move at
    // all.
    double held = picture.shader_time();
    h.advance(0.5);
    EXPECT_EQ(picture.shader_time(), held);
}

} // namespace tlw::test
