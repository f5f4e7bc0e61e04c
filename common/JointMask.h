#pragma once
// A joint mask: bit i stands for joint i.

#include "common/Joints.h"

#include <cstdint>
#include <initializer_list>

namespace tlw {

struct JointMask {
    static constexpr int64_t HANDS = 2176;         // HandL (7) and HandR (11): the default targets
    static constexpr int64_t ALL = 33554431;       // all 25 joints: a channel that reports no mask
    static constexpr int64_t BITS = (int64_t(1) << JOINT_COUNT) - 1;

    static constexpr bool contains(int64_t mask, int joint)
    {
        return joint >= 0 && joint < JOINT_COUNT && (mask >> joint) & 1;
    }
    static constexpr int64_t of(std::initializer_list<Joint> joints)
    {
        int64_t mask = 0;
        for (Joint j : joints)
            mask |= int64_t(1) << joint_index(j);
        return mask;
    }
    static constexpr int count(int64_t mask)
    {
        int n = 0;
        for (int i = 0; i < JOINT_COUNT; ++i)
            n += contains(mask, i) ? 1 : 0;
        return n;
    }
};

static_assert(JointMask::of({ Joint::HAND_L, Joint::HAND_R }) == JointMask::HANDS);
static_assert(JointMask::BITS == JointMask::ALL);

} // namespace tlw
