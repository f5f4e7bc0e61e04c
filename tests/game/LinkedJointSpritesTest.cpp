/*
 * Checks two static rules for pictures linked along a limb: how a picture is placed between two
 * joint points, and which program entries ask for such pictures at all. Neither needs a scene or
 * loaded art, so plain points and short JSON texts are enough.
 */
#include "game/LinkedJointSprites.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tlw {

TEST(LinkedJointSprites, ThePoseFollowsTheLimb)
{
    struct Row {
        int k;
        Vec2 a, b;
        float angle; // (2k - 1) * (alpha - 90)
    };
    const Row rows[] = {
        { 0, { 100, 100 }, { 100, 200 }, 90 }, // straight down: alpha 0
        { 1, { 100, 100 }, { 100, 200 }, -90 },
        { 0, { 100, 100 }, { 200, 100 }, 0 }, // sideways: alpha 90
        { 1, { 100, 100 }, { 0, 100 }, 0 },
        { 1, { 100, 100 }, { 100, 0 }, 90 }, // straight up: alpha 180
        { 2, { 0, 0 }, { 100, 100 }, -135 }, // alpha 45, (2*2 - 1) * -45
    };
    for (const Row& row : rows) {
        // The scale is 100 * 2.2 / 50 = 4.4. The shift is half the width of 50, to the negative
        // side for k = 0 and to the positive side for k = 1 and 2.
        const LinkPose p = LinkedJointSprites::pose(row.k, row.a, row.b, 100.0f, 50.0f);
        EXPECT_EQ(p.position, row.a);
        EXPECT_NEAR(p.angle_deg, row.angle, 1e-3) << row.k << " " << row.b.x << "," << row.b.y;
        EXPECT_FLOAT_EQ(p.scale, 100.0f * 2.2f / 50.0f);
        EXPECT_FLOAT_EQ(p.shift_x, row.k == 0 ? -25.0f : 25.0f);
    }
    EXPECT_FLOAT_EQ(LinkedJointSprites::pose(0, {}, { 0, 1 }, 10.0f, 0.5f).scale, 22.0f) << "a width below 1 counts 1";
}

TEST(LinkedJointSprites, WantedNeedsTheFlagAndTwoIndicesPerPicture)
{
    using V = TProgram::Value;
    EXPECT_TRUE(LinkedJointSprites::wanted(V::parse(R"({"isLinkedJoint": true, "JointImage": ["a", "b"], "JointIndex": [4, 5, 8, 9]})")));
    EXPECT_FALSE(LinkedJointSprites::wanted(V::parse(R"({"isLinkedJoint": false, "JointImage": ["a"], "JointIndex": [4, 5]})")));
    // Two pictures need four indices, so three refuse the whole entry instead of keeping the first
    // picture.
    EXPECT_FALSE(LinkedJointSprites::wanted(V::parse(R"({"isLinkedJoint": true, "JointImage": ["a", "b"], "JointIndex": [4, 5, 8]})")));
    EXPECT_FALSE(LinkedJointSprites::wanted(V::parse(R"({"isLinkedJoint": true, "JointImage": [], "JointIndex": [4, 5]})")));
}

} // namespace tlw
