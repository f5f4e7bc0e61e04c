#pragma once
// StandingPose: the 25 world joints of a standing person facing the camera
// (metres, y up, +x to the person's right, the feet on the floor at y = 0)
// doing one of a few simple movements. Every movement starts and ends in
// the neutral stance, so movements can follow one another.

#include "zysb/zysb.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tlw::tools {

using Joints = std::array<zysb::Vec3, zysb::JOINT_COUNT>;

struct Placement {
    double x = 0.0;      // where the pelvis stands, metres
    double z = 2.8;      // distance from the camera, metres
    double height = 1.7; // body height, metres
};

struct MovementStep {
    std::string name;
    double seconds = 0.0;
};

class StandingPose {
public:
    // "idle", "wave", "arm_raise", "arm_curl", "squat", "side_step",
    // "march", "fly", "reach".
    static const std::vector<std::string>& movements();
    static bool known(const std::string& movement);
    // The joints `t` seconds into a movement that lasts `seconds`.
    static Joints at(const std::string& movement, double t, double seconds, const Placement& placement);
    // "name:seconds", seconds above 0.
    static std::optional<MovementStep> parse_step(const std::string& text);
};

} // namespace tlw::tools
