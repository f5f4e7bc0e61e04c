/*
 * Checks the joint names against their indices, and the masks in which bit i stands for joint i.
 */
#include "common/JointMask.h"
#include "common/Joints.h"

#include <gtest/gtest.h>

namespace tlw::test {

TEST(Joints, NamesRoundTripInTheirOrder)
{
    EXPECT_EQ(joint_name(0), "SpineBase");
    EXPECT_EQ(joint_name(11), "HandR");
    EXPECT_EQ(joint_name(24), "ThumbR");
    EXPECT_EQ(joint_name(25), "");
    EXPECT_EQ(joint_name(-1), "");
    for (int i = 0; i < JOINT_COUNT; ++i)
        EXPECT_EQ(joint_by_name(joint_name(i)), i);
    // The lookup is case sensitive, unlike an index out of range, which gives an empty name.
    EXPECT_EQ(joint_by_name("handr"), -1);
}

TEST(JointMask, BitsStandForJoints)
{
    EXPECT_TRUE(JointMask::contains(JointMask::HANDS, 7));
    EXPECT_TRUE(JointMask::contains(JointMask::HANDS, 11));
    EXPECT_FALSE(JointMask::contains(JointMask::HANDS, 3));
    // Joints run from 0 to 24, so bit 25 lies just past the end.
    EXPECT_FALSE(JointMask::contains(JointMask::ALL, 25));
    EXPECT_EQ(JointMask::count(JointMask::ALL), 25);
    EXPECT_EQ(JointMask::count(JointMask::HANDS), 2);
}

} // namespace tlw::test
