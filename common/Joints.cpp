/*
 * Maps joint numbers to their fixed names and back through one table, by index one way and by
 * linear search the other.
 */
#include "common/Joints.h"

namespace tlw {

namespace {
// The entries must stand in the order of the Joint enum: entry 3 is "Head" because Joint::HEAD is
// 3.
constexpr std::array<std::string_view, JOINT_COUNT> NAMES = {
    "SpineBase", "SpineMid", "Neck", "Head", "ShoulderL", "ElbowL", "WristL", "HandL", "ShoulderR",
    "ElbowR", "WristR", "HandR", "HipL", "KneeL", "AnkleL", "FootL", "HipR", "KneeR", "AnkleR", "FootR",
    "SpineShoulder", "HandTipL", "ThumbL", "HandTipR", "ThumbR",
};
} // namespace

std::string_view joint_name(int index)
{
    if (index < 0 || index >= JOINT_COUNT)
        return {};
    return NAMES[static_cast<size_t>(index)];
}

int joint_by_name(std::string_view name)
{
    for (int i = 0; i < JOINT_COUNT; ++i)
        if (NAMES[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

} // namespace tlw
