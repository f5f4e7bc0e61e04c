/*
 * Turns the fixed-size float arrays of a channel slot into the value types the readers return. The
 * array lengths are part of the parameter types, so an array with the wrong number of joints or
 * coordinates does not compile.
 */
#pragma once
// The public header's values from a live slot's plain arrays.

#include "zysb/zysb.h"

#include <vector>

namespace tlw::zysb {

inline std::vector<Vec2> points_of(const float (&points)[JOINT_COUNT][2])
{
    std::vector<Vec2> out(JOINT_COUNT);
    for (int j = 0; j < JOINT_COUNT; ++j)
        out[j] = Vec2 { points[j][0], points[j][1] };
    return out;
}

inline std::vector<Vec3> world_points_of(const float (&points)[JOINT_COUNT][3])
{
    std::vector<Vec3> out(JOINT_COUNT);
    for (int j = 0; j < JOINT_COUNT; ++j)
        out[j] = Vec3 { points[j][0], points[j][1], points[j][2] };
    return out;
}

inline Vec2 point_of(const float (&point)[2]) { return Vec2 { point[0], point[1] }; }

inline Rect rect_of(const float (&rect)[4]) { return Rect { rect[0], rect[1], rect[2], rect[3] }; }

} // namespace tlw::zysb
