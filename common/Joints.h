#pragma once
// The 25 joints of a skeleton, in the order every source and channel uses.
// World joints are in metres with y up, a smaller z nearer the camera and +x
// to the person's right. Game-space points are 1920x1080 pixels, y down.

#include "runtime/Geometry.h"
#include "runtime/Vec3.h"

#include <array>
#include <string_view>

namespace tlw {

enum class Joint : int {
    SPINE_BASE = 0,
    SPINE_MID = 1,
    NECK = 2,
    HEAD = 3,
    SHOULDER_L = 4,
    ELBOW_L = 5,
    WRIST_L = 6,
    HAND_L = 7,
    SHOULDER_R = 8,
    ELBOW_R = 9,
    WRIST_R = 10,
    HAND_R = 11,
    HIP_L = 12,
    KNEE_L = 13,
    ANKLE_L = 14,
    FOOT_L = 15,
    HIP_R = 16,
    KNEE_R = 17,
    ANKLE_R = 18,
    FOOT_R = 19,
    SPINE_SHOULDER = 20,
    HAND_TIP_L = 21,
    THUMB_L = 22,
    HAND_TIP_R = 23,
    THUMB_R = 24,
};

// The one joint count of the app side; the sensing library's own is checked against it.
inline constexpr int JOINT_COUNT = 25;

using WorldJoints = std::array<Vec3, JOINT_COUNT>;
using ScreenPoints = std::array<Vec2, JOINT_COUNT>;

constexpr int joint_index(Joint j) { return static_cast<int>(j); }

// The joint's name as the system writes it ("SpineBase", "HandL", ...); "" out of range.
std::string_view joint_name(int index);
// The index of a joint name (exact match), or -1.
int joint_by_name(std::string_view name);

} // namespace tlw
