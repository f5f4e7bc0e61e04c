/*
 * Checks how JointSmoother glides joint positions towards their targets. set_targets stores the
 * targets and marks which joints are valid, and advance then moves the positions by a fraction
 * that depends on the time step. The first targets, and those after a reset or a change of joint
 * count, are taken over at once.
 */
#include "common/JointSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tlw;

namespace {

// Three entries also serve the tests with two joints; the spare confidence is not counted as a
// joint.
const std::vector<float> SURE(3, 1.0f);

} // namespace

TEST(JointSmoother, NothingIsValidBeforeTheFirstTargets)
{
    JointSmoother s;
    EXPECT_FALSE(s.is_valid(0));
    s.advance(1.0);
    EXPECT_EQ(s.size(), 0);
    EXPECT_FLOAT_EQ(s.position(0).x, 0.0f);
}

TEST(JointSmoother, FirstTargetsAreTakenAndAdvanceMovesByTheExponentialFraction)
{
    JointSmoother s;
    std::vector<Vec2> a { { 100, 100 }, { 200, 50 }, { 10, 10 } };
    s.set_targets(a, SURE);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(s.is_valid(j));
        EXPECT_EQ(s.position(j), a[size_t(j)]);
    }
    EXPECT_FALSE(s.is_valid(3));
    EXPECT_FALSE(s.is_valid(-1));

    std::vector<Vec2> b { { 200, 100 }, { 200, 150 }, { 10, 10 } };
    s.set_targets(b, SURE);
    EXPECT_EQ(s.position(0), a[0]); // targets alone do not move anything
    const double dt = 1.0 / 30.0;
    s.advance(dt);
    // With dt = 1/30 the fraction is 1 - exp(-16/30), about 0.413, so joint 0 goes from 100 to
    // about 141.3 in one frame.
    const float f = static_cast<float>(1.0 - std::exp(-16.0 * dt));
    EXPECT_NEAR(s.position(0).x, 100.0f + 100.0f * f, 1e-3);
    EXPECT_NEAR(s.position(1).y, 50.0f + 100.0f * f, 1e-3);
    EXPECT_FLOAT_EQ(s.position(2).x, 10.0f);
}

TEST(JointSmoother, InvalidJointsKeepTargetAndPosition)
{
    struct Case {
        const char* what;
        Vec2 point;
        float confidence;
    };
    // The last case is a confident point practically at the origin, which counts as not detected.
    const Case cases[] = {
        { "zero confidence", { 500, 500 }, 0.0f },
        { "negative confidence", { 500, 500 }, -1.0f },
        { "at the origin", { 0.0005f, 0.0005f }, 1.0f },
    };
    for (const auto& c : cases) {
        JointSmoother s;
        std::vector<Vec2> a { { 100, 100 }, { 50, 50 } };
        s.set_targets(a, SURE);
        std::vector<Vec2> b { c.point, { 60, 50 } };
        std::vector<float> conf { c.confidence, 1.0f };
        s.set_targets(b, conf);
        EXPECT_FALSE(s.is_valid(0)) << c.what;
        EXPECT_TRUE(s.is_valid(1)) << c.what;
        // Ten seconds make the fraction practically 1, so a rejected point that had been stored as
        // a target would show up fully in the position.
        s.advance(10.0);
        EXPECT_EQ(s.position(0), a[0]) << c.what;
        // Valid again with no new point: it heads for the target it kept.
        s.set_targets(std::vector<Vec2> { { 100, 100 }, { 60, 50 } }, SURE);
        s.advance(10.0);
        EXPECT_NEAR(s.position(0).x, 100.0f, 1e-3) << c.what;
        EXPECT_NEAR(s.position(1).x, 60.0f, 1e-3) << c.what;
    }
}

TEST(JointSmoother, AChangeOfJointCountOrAResetStartsAfresh)
{
    JointSmoother s;
    s.set_targets(std::vector<Vec2> { { 100, 100 }, { 50, 50 } }, SURE);
    std::vector<Vec2> three { { 300, 300 }, { 400, 400 }, { 500, 500 } };
    s.set_targets(three, SURE);
    EXPECT_EQ(s.size(), 3);
    // No advance has run since the new targets, so equality shows a jump and not a glide.
    EXPECT_EQ(s.position(0), three[0]);
    EXPECT_EQ(s.position(2), three[2]);

    s.reset();
    // The count stays at 3 here, so the jump to 900 can come from the reset alone.
    std::vector<Vec2> moved { { 900, 900 }, { 400, 400 }, { 500, 500 } };
    s.set_targets(moved, SURE);
    EXPECT_EQ(s.position(0), moved[0]);
}
