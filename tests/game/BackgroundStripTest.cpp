/*
 * Checks which pictures count as strips, how a strip is scaled and placed on a 1920 x 1080 screen,
 * and how its sprite glides step by step and wraps.
 */
#include "game/BackgroundStrip.h"

#include "runtime/Image.h"
#include "runtime/Texture.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw {

TEST(BackgroundStrip, OnlyPicturesMoreThanFiveTimesTallerThanWideAreStrips)
{
    // 1200 / 200 is 6 and passes, exactly 5 does not. Scaled by 1920 / 200 the strip is 11520
    // high, so its top starts at 1080 - 11520 = -10440.
    EXPECT_TRUE(BackgroundStrip::is_strip({ 200, 1200 }));
    EXPECT_FALSE(BackgroundStrip::is_strip({ 200, 1000 }));
    EXPECT_FALSE(BackgroundStrip::is_strip({ 0, 1000 }));
    EXPECT_FLOAT_EQ(BackgroundStrip::height_for({ 200, 1200 }), 11520);
    EXPECT_FLOAT_EQ(BackgroundStrip::top_at(0, 11520), -10440);
    EXPECT_FLOAT_EQ(BackgroundStrip::top_at(50, 11520), -5220);
}

TEST(BackgroundStrip, EachStepGlidesAHundredthAndTheHundredthReturnsToTheStart)
{
    test::AppHarness h;
    auto texture = Texture::from_image(*h.app().canvas(), Image(20, 120, { 10, 20, 30, 255 }));
    ASSERT_TRUE(texture);
    BackgroundStrip strip;
    strip.build(h.screen(), *texture);
    ASSERT_TRUE(strip.exists());
    EXPECT_EQ(strip.sprite()->size(), (Vec2 { 1920, 11520 }));
    EXPECT_FLOAT_EQ(strip.sprite()->position().y, -10440);

    strip.step();
    h.advance(0.5);
    const float half_way = strip.sprite()->position().y;
    EXPECT_GT(half_way, -10440);
    EXPECT_LT(half_way, -10440 + 104.4f);
    h.advance(0.6);
    EXPECT_NEAR(strip.sprite()->position().y, -10440 + 104.4f, 0.01) << "a hundredth of the overhang in 1.0 s";

    // With the step above these make a hundred, so the count has wrapped to 0 before any further
    // frame runs.
    for (int i = 1; i < 100; ++i)
        strip.step();
    EXPECT_EQ(strip.step_count(), 0);
    h.advance(1.1);
    EXPECT_NEAR(strip.sprite()->position().y, -10440, 0.01);
}

} // namespace tlw
