#include "sensing/SkeletonGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace tlw;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// A body facing the camera, shoulders 200 px apart, arms hanging.
std::vector<Vec2> body(Vec2 shift = {})
{
    std::vector<Vec2> p(25);
    p[0] = { 960, 600 };  // SpineBase
    p[1] = { 960, 500 };  // SpineMid
    p[2] = { 960, 340 };  // Neck
    p[3] = { 960, 280 };  // Head
    p[4] = { 860, 380 };  // ShoulderL
    p[5] = { 840, 500 };  // ElbowL
    p[6] = { 830, 610 };  // WristL
    p[7] = { 828, 640 };  // HandL
    p[8] = { 1060, 380 }; // ShoulderR
    p[9] = { 1080, 500 };
    p[10] = { 1090, 610 };
    p[11] = { 1092, 640 };
    p[12] = { 910, 610 }; // HipL
    p[13] = { 905, 780 };
    p[14] = { 900, 950 };
    p[15] = { 880, 990 };
    p[16] = { 1010, 610 }; // HipR
    p[17] = { 1015, 780 };
    p[18] = { 1020, 950 };
    p[19] = { 1040, 990 };
    p[20] = { 960, 370 }; // SpineShoulder
    for (int j = 21; j < 25; ++j)
        p[size_t(j)] = p[size_t(j < 23 ? 7 : 11)];
    for (auto& q : p)
        q += shift;
    return p;
}

} // namespace

TEST(SkeletonGeometry, SmoothingTable)
{
    const auto first = body();
    const struct {
        const char* what;
        Vec2 step;
        float moved; // distance each joint moves
    } cases[] = {
        { "still", { 0, 0 }, 0.0f },
        { "10 px on", { 10, 0 }, 3.5f },
        { "35 px on", { 0, 35 }, 35.0f * 0.85f },
        { "150 px on (still eased)", { 150, 0 }, 150.0f * 0.85f },
        { "200 px jump snaps", { 0, 200 }, 200.0f },
    };
    for (const auto& c : cases) {
        std::vector<Vec2> smoothed;
        SkeletonGeometry::smooth(smoothed, first);
        ASSERT_EQ(smoothed, first) << c.what; // the first set is taken exactly
        SkeletonGeometry::smooth(smoothed, body(c.step));
        for (size_t j = 0; j < 25; ++j)
            EXPECT_NEAR((smoothed[j] - first[j]).length(), c.moved, 1e-3) << c.what << " joint " << j;
    }
    // An empty list, then a new set: the new set exactly.
    std::vector<Vec2> smoothed;
    SkeletonGeometry::smooth(smoothed, first);
    SkeletonGeometry::smooth(smoothed, std::vector<Vec2> {});
    EXPECT_TRUE(smoothed.empty());
    const auto moved = body({ 40, 40 });
    SkeletonGeometry::smooth(smoothed, moved);
    EXPECT_EQ(smoothed, moved);
    EXPECT_FLOAT_EQ(SkeletonGeometry::smoothing_fraction(0.0f), 0.15f);
    EXPECT_FLOAT_EQ(SkeletonGeometry::smoothing_fraction(100.0f), 0.85f);
}

TEST(SkeletonGeometry, CapsuleOutlineHas16PointsAndEndDiscsOfTheTwoRadii)
{
    // A straight bone along x from (100, 100) to (170, 100), radii 10 and 4.
    Capsule c = SkeletonGeometry::capsule({ 100, 100 }, { 170, 100 }, 10.0f, 4.0f, 0.0f);
    ASSERT_EQ(c.outline.size(), 16u);
    EXPECT_EQ(c.start, (Vec2 { 100, 100 }));
    EXPECT_EQ(c.end, (Vec2 { 170, 100 }));
    EXPECT_FLOAT_EQ(c.start_radius, 10.0f);
    EXPECT_FLOAT_EQ(c.end_radius, 4.0f);
    // Left edge forward (the normal of +x is (0, -1)), then the right edge back.
    for (int i = 0; i < 8; ++i) {
        const float t = i / 7.0f;
        const float r = 10.0f + (4.0f - 10.0f) * t;
        EXPECT_NEAR(c.outline[size_t(i)].x, 100.0f + 70.0f * t, 1e-3) << i;
        EXPECT_NEAR(c.outline[size_t(i)].y, 100.0f - r, 1e-3) << i;
        EXPECT_NEAR(c.outline[size_t(15 - i)].x, 100.0f + 70.0f * t, 1e-3) << i;
        EXPECT_NEAR(c.outline[size_t(15 - i)].y, 100.0f + r, 1e-3) << i;
    }
    // A bow of +20 bends the middle toward the perpendicular (y, -x) of the bone.
    Capsule bowed = SkeletonGeometry::capsule({ 100, 100 }, { 100, 200 }, 5.0f, 5.0f, 20.0f);
    const Vec2 mid = (bowed.outline[3] + bowed.outline[12]) * 0.5f;
    EXPECT_GT(mid.x, 105.0f); // down the screen, the perpendicular points to +x
    EXPECT_LT(mid.x, 110.1f); // the curve reaches half the control point's offset
}

TEST(SkeletonGeometry, BowSignFollowsTheTrunkReference)
{
    const Bone upper_arm = SkeletonGeometry::SEGS[4];
    ASSERT_FLOAT_EQ(upper_arm.bow, 0.1f);
    const struct {
        const char* what;
        Vec2 p, q;
        float expected;
    } cases[] = {
        { "right of the trunk", { 1000, 0 }, { 1000, 100 }, 10.0f },
        { "exactly on the trunk x takes +", { 950, 0 }, { 970, 0 }, 2.0f },
        { "left of the trunk", { 900, 0 }, { 900, 100 }, -10.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(SkeletonGeometry::signed_bow(upper_arm, c.p, c.q, 960.0f), c.expected, 1e-4) << c.what;
    EXPECT_FLOAT_EQ(SkeletonGeometry::signed_bow(SkeletonGeometry::SEGS[0], { 900, 0 }, { 900, 100 }, 960.0f), 0.0f);

    // Hanging arms bow away from the trunk on both sides.
    auto caps = SkeletonGeometry::capsules(body());
    ASSERT_EQ(caps.size(), 19u);
    const Capsule& left_upper = caps[4];
    const Capsule& right_upper = caps[8];
    const float left_mid = (left_upper.outline[3].x + left_upper.outline[12].x) * 0.5f;
    const float right_mid = (right_upper.outline[3].x + right_upper.outline[12].x) * 0.5f;
    EXPECT_LT(left_mid, (860.0f + 840.0f) * 0.5f);
    EXPECT_GT(right_mid, (1060.0f + 1080.0f) * 0.5f);
}

TEST(SkeletonGeometry, ShortBonesAreSkippedAndNarrowShouldersDrawAs24)
{
    auto p = body();
    p[7] = p[6] + Vec2 { 0.5f, 0.5f }; // WristL - HandL under 1 px
    auto caps = SkeletonGeometry::capsules(p);
    EXPECT_EQ(caps.size(), 18u);

    // Shoulders 10 px apart: widths as if 24.
    auto narrow = body();
    narrow[4] = { 955, 380 };
    narrow[8] = { 965, 380 };
    EXPECT_FLOAT_EQ(SkeletonGeometry::drawing_shoulder_width(narrow), 24.0f);
    auto nc = SkeletonGeometry::capsules(narrow);
    ASSERT_FALSE(nc.empty());
    EXPECT_FLOAT_EQ(nc[0].start_radius, 24.0f * 0.17f * 0.5f);
    EXPECT_FLOAT_EQ(nc[0].end_radius, 24.0f * 0.15f * 0.5f);
    auto rings = SkeletonGeometry::rings(narrow);
    EXPECT_FLOAT_EQ(rings[1].side, 24.0f * 0.17f);  // SpineMid: a large ring
    EXPECT_FLOAT_EQ(rings[0].side, 24.0f * 0.125f); // SpineBase: a small one

    // Every joint at one point: no bone at all, and fewer than 25 points: nothing.
    std::vector<Vec2> same(25, Vec2 { 500, 500 });
    EXPECT_TRUE(SkeletonGeometry::capsules(same).empty());
    EXPECT_TRUE(SkeletonGeometry::capsules(std::vector<Vec2>(24)).empty());
}

TEST(SkeletonGeometry, HeadSizeRotationAndEyes)
{
    auto p = body(); // neck 60 px, shoulders 200 px
    EXPECT_FLOAT_EQ(SkeletonGeometry::raw_neck_length(p), 60.0f);
    EXPECT_FLOAT_EQ(SkeletonGeometry::head_diameter(60.0f, 200.0f), 160.0f); // 0.8 x shoulders wins
    EXPECT_FLOAT_EQ(SkeletonGeometry::head_diameter(100.0f, 200.0f), 210.0f);
    p[3] = p[2]; // a head on the neck: 0.25 x shoulders
    EXPECT_FLOAT_EQ(SkeletonGeometry::raw_neck_length(p), 50.0f);

    auto q = body();
    EXPECT_NEAR(SkeletonGeometry::raw_head_rotation(q), 0.0f, 1e-6);
    q[3] = q[2] + Vec2 { 60, 0 }; // tilted 90 degrees to the right
    EXPECT_NEAR(SkeletonGeometry::raw_head_rotation(q), PI / 2, 1e-6);

    // Across +-pi the short way.
    const float from = PI - 0.1f, to = -PI + 0.1f;
    const float next = SkeletonGeometry::approach_angle(from, to, 0.06f);
    EXPECT_NEAR(next, from + 0.2f * 0.06f, 1e-5);
    EXPECT_NEAR(SkeletonGeometry::approach_angle(0.0f, PI / 2, 0.06f), PI / 2 * 0.06f, 1e-6);

    DrawnHead h = SkeletonGeometry::drawn_head(body(), 160.0f);
    EXPECT_EQ(h.center, (Vec2 { 960, 280 }));
    EXPECT_FLOAT_EQ(h.radius, 80.0f);
    EXPECT_FLOAT_EQ(h.eye_radius, 8.0f);
    // Up is (0, -1): the eyes sit 25.6 px to either side and 9.6 px above.
    EXPECT_NEAR(h.eyes[0].x, 960.0f - 25.6f, 1e-3);
    EXPECT_NEAR(h.eyes[1].x, 960.0f + 25.6f, 1e-3);
    EXPECT_NEAR(h.eyes[0].y, 280.0f - 9.6f, 1e-3);
    EXPECT_NEAR(h.eyes[1].y, 280.0f - 9.6f, 1e-3);
}
