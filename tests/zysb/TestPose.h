#pragma once
// TestPose: a standing body, facing the camera 2.5 m away, whose joint
// angles a test sets (degrees): arm raise and its plane, elbow, forearm
// direction, thigh lift, knee, leg spread, trunk lean, a camera tilt and a
// position. Feet stay on the ground. Joints in metres, y up, +x to the
// person's right, smaller z nearer the camera.

#include "zysb/judges/JudgeMath.h"
#include "zysb/zysb.h"

#include <array>
#include <vector>

namespace tlw::zysb::test {

using judges::V3;

class TestPose {
public:
    static constexpr int LEFT = 0;
    static constexpr int RIGHT = 1;

    // raise: upper arm from hanging (0) to overhead (180); plane: 0 sideways,
    // 90 forward; elbow: 180 straight, the forearm bending forward and up.
    TestPose& arm(int side, double raise, double plane = 0.0, double elbow = 180.0);
    // With the upper arm hanging and the elbow at 90: the forearm's direction,
    // 0 straight ahead, positive outward.
    TestPose& forearm_sweep(int side, double outward);
    // lift: thigh forward from hanging; knee 180 straight; spread sideways.
    TestPose& leg(int side, double lift, double knee = 180.0, double spread = 0.0);
    // Both legs bent as in a squat: thighs forward by `depth`, knees at 180 - 2 depth.
    TestPose& squat(double depth);
    TestPose& lean(double forward_deg);
    TestPose& camera_tilt(double deg);
    TestPose& at(double x, double z);
    // Adds this to every joint's z (depth noise).
    TestPose& depth_offsets(const std::array<double, 25>& dz);

    std::array<V3, 25> joints() const;
    std::vector<Vec3> vec() const;

private:
    struct Arm {
        double raise = 8.0;
        double plane = 0.0;
        double elbow = 175.0;
        bool sweep = false;
        double outward = 0.0;
    };
    struct Leg {
        double lift = 0.0;
        double knee = 178.0;
        double spread = 0.0;
    };
    Arm m_arm[2];
    Leg m_leg[2];
    double m_lean = 0.0;
    double m_tilt = 0.0;
    double m_x = 0.0;
    double m_z = 2.5;
    std::array<double, 25> m_dz {};
};

} // namespace tlw::zysb::test
