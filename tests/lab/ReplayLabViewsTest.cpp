/*
 * Checks the arithmetic behind the replay views: seeking, playback, bone placement, the 2D
 * projection and the camera. Each function gets plain numbers and returns a value, so the tests
 * need no window and share no state. Playback is the one case where a result, the leftover time,
 * is passed on to the next call.
 */
#include "lab/ReplayLabViews.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;

namespace {

// The +y unit vector turned by a placement's axis and angle (Rodrigues).
Vec3 turned_up(const BonePlacement& bone)
{
    const Vec3 v { 0, 1, 0 };
    // The formula holds only for an axis of unit length, so a placement with another length fails
    // the slanted bone check.
    const Vec3 k = bone.axis;
    const float c = std::cos(bone.angle);
    const float s = std::sin(bone.angle);
    return v * c + k.cross(v) * s + k * (k.dot(v) * (1 - c));
}

} // namespace

TEST(ReplayLabViews, TheSeekMapping)
{
    // The frame is x / width * (frames - 1), rounded and held within the recording: 930 of 1860
    // with two frames is 0.5 and gives 1. With fewer than two frames there is nothing to seek.
    struct Case {
        float x;
        int frames;
        std::optional<int> frame;
    } cases[] = {
        { 1860, 100, 99 },
        { 0, 100, 0 },
        { 930, 100, 50 }, // 49.5 rounds up
        { 2000, 100, 99 },
        { -20, 100, 0 },
        { 930, 1, std::nullopt },
        { 930, 0, std::nullopt },
        { 930, 2, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplayLabViews::seek_index(c.x, 1860, c.frames), c.frame) << c.x << " of " << c.frames;
    EXPECT_FLOAT_EQ(ReplayLabViews::frame_x(99, 100, 1860), 1860);
    EXPECT_FLOAT_EQ(ReplayLabViews::marks_top(3), 24 + 3 * 34);
}

TEST(ReplayLabViews, PlaybackStepsWholeSixtiethsAndWraps)
{
    // 0.06 s holds three sixtieths, 0.05 s, and leaves 0.01. Another 0.01 makes 0.02, enough for
    // one more step.
    const PlaybackStep three = ReplayLabViews::play(10, 0, 0.06, 100);
    EXPECT_EQ(three.index, 13);
    EXPECT_EQ(three.advanced, 3);
    EXPECT_NEAR(three.accum, 0.01, 1e-9);
    const PlaybackStep kept = ReplayLabViews::play(13, three.accum, 0.01, 100);
    EXPECT_EQ(kept.index, 14) << "the remainder counts towards the next step";
    // Exactly one sixtieth already counts as a step, and the frame after 99 is 0.
    const PlaybackStep wrap = ReplayLabViews::play(99, 0, 1.0 / 60.0, 100);
    EXPECT_EQ(wrap.index, 0);
    const PlaybackStep none = ReplayLabViews::play(5, 0, 0.005, 100);
    EXPECT_EQ(none.index, 5);
    EXPECT_NEAR(none.accum, 0.005, 1e-12);
}

TEST(ReplayLabViews, BonesArePlacedBetweenTheirJoints)
{
    const BonePlacement same = ReplayLabViews::place_bone({ 0.1f, 0.2f, 0.3f }, { 0.1f, 0.2f, 0.3f });
    EXPECT_FALSE(same.visible);
    EXPECT_FALSE(ReplayLabViews::place_bone({ 0, 0, 0 }, { 0.0004f, 0, 0 }).visible);

    // Straight down is the special case: the cross product of +y and -y is zero and gives no axis,
    // so the x axis with half a turn is expected.
    const BonePlacement down = ReplayLabViews::place_bone({ 0, 1, 0 }, { 0, 0.5f, 0 });
    ASSERT_TRUE(down.visible);
    EXPECT_FLOAT_EQ(down.angle, float(M_PI));
    EXPECT_EQ(down.axis, (Vec3 { 1, 0, 0 }));
    EXPECT_FLOAT_EQ(down.length, 0.5f);
    EXPECT_FLOAT_EQ(down.center.y, 0.75f);

    const BonePlacement up = ReplayLabViews::place_bone({ 0, 0, 0 }, { 0, 0.3f, 0 });
    ASSERT_TRUE(up.visible);
    EXPECT_FLOAT_EQ(up.angle, 0);

    const Vec3 a { 0.1f, 0.2f, -0.1f };
    const Vec3 b { 0.4f, 0.6f, 0.3f };
    const BonePlacement slant = ReplayLabViews::place_bone(a, b);
    ASSERT_TRUE(slant.visible);
    const Vec3 dir = (b - a).normalized();
    const Vec3 got = turned_up(slant);
    EXPECT_NEAR(got.x, dir.x, 1e-5);
    EXPECT_NEAR(got.y, dir.y, 1e-5);
    EXPECT_NEAR(got.z, dir.z, 1e-5);
    EXPECT_NEAR(slant.length, (b - a).length(), 1e-6);
    EXPECT_NEAR(slant.center.x, 0.25f, 1e-6);
}

TEST(ReplayLabViews, TheFrontViewAndTheFigureTakeJointsFromTheSpineBase)
{
    const Vec3 base { 0.5f, 0.9f, 2.0f };
    // The spine base sits 0.35 m above the view's middle: 210 pixels a metre at 500 high.
    const Vec2 at = ReplayLabViews::project_2d(base, base, { 720, 500 });
    EXPECT_FLOAT_EQ(at.x, 360);
    EXPECT_NEAR(at.y, 250 - 0.35f * 210, 1e-3);
    const Vec2 right = ReplayLabViews::project_2d({ 0.6f, 0.9f, 1.0f }, base, { 720, 500 });
    EXPECT_NEAR(right.x, 360 + 21, 1e-3) << "x is not mirrored and z is dropped";
    // Unlike the front view, the figure keeps z but flips its sign: 2.5 - 2.0 becomes -0.5.
    EXPECT_EQ(ReplayLabViews::figure_point({ 0.6f, 1.0f, 2.5f }, base).z, -0.5f);
}

TEST(ReplayLabViews, TheCameraOrbitsAtItsRadius)
{
    const Vec3 eye = ReplayLabViews::camera_eye(0, 0);
    EXPECT_NEAR(eye.x, 0, 1e-6);
    EXPECT_NEAR(eye.y, 2.6f * 0.2f, 1e-6);
    EXPECT_NEAR(eye.z, 2.6f, 1e-6);
    // 0.15 + 6 is 6.15, which is held at 1.2; the lower limit mirrors it.
    EXPECT_FLOAT_EQ(ReplayLabViews::clamp_pitch(0.15f + 1000 * 0.006f), 1.2f);
    EXPECT_FLOAT_EQ(ReplayLabViews::clamp_pitch(-5), -1.2f);
}
