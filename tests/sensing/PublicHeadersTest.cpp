// Every public header of runtime/, common/ and sensing/ in one translation
// unit (AllPublicHeaders.h is made by the build), and the joints meeting the
// 3D view's vector type there.
#include "AllPublicHeaders.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace tlw {
namespace {

static_assert(std::is_same_v<WorldJoints::value_type, Vec3>, "world joints are the runtime's Vec3");
static_assert(Sensor::JOINT_COUNT == JOINT_COUNT);
static_assert(HInput::STAGE_COMPLETE == zysb::STAGE_COMPLETE);

TEST(PublicHeaders, WorldJointsFeedTheViewsVectorOperations)
{
    WorldJoints joints {};
    joints[joint_index(Joint::SHOULDER_L)] = { 0.2f, 1.4f, 2.0f };
    joints[joint_index(Joint::ELBOW_L)] = { 0.2f, 1.1f, 2.0f };
    const Vec3 upper_arm = joints[joint_index(Joint::ELBOW_L)] - joints[joint_index(Joint::SHOULDER_L)];
    EXPECT_NEAR(upper_arm.length(), 0.3f, 1e-6f);
    EXPECT_EQ(upper_arm.normalized(), (Vec3 { 0, -1, 0 }));
}

} // namespace
} // namespace tlw
