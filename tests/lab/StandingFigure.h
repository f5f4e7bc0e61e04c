#pragma once
// standing_figure: the world joints of a standing figure whose arms move a
// little from frame to frame (a ten-frame cycle), for the recordings the
// replay lab's tests write.

#include "common/Joints.h"

#include <cstddef>

namespace tlw::test {

inline WorldJoints standing_figure(int frame)
{
    WorldJoints j {};
    const float s = 0.02f * float(frame % 10);
    const Vec3 points[25] = { { 0, 0.9f, 2 }, { 0, 1.2f, 2 }, { 0, 1.5f, 2 }, { 0, 1.65f, 2 }, { -0.2f, 1.4f, 2 },
        { -0.3f, 1.15f, 2 }, { -0.32f, 0.95f + s, 2 }, { -0.33f, 0.9f + s, 2 }, { 0.2f, 1.4f, 2 },
        { 0.3f, 1.15f, 2 }, { 0.32f, 0.95f + s, 2 }, { 0.33f, 0.9f + s, 2 }, { -0.1f, 0.85f, 2 },
        { -0.12f, 0.45f, 2 }, { -0.12f, 0.08f, 2 }, { -0.12f, 0.02f, 1.9f }, { 0.1f, 0.85f, 2 },
        { 0.12f, 0.45f, 2 }, { 0.12f, 0.08f, 2 }, { 0.12f, 0.02f, 1.9f }, { 0, 1.42f, 2 },
        { -0.34f, 0.84f + s, 2 }, { -0.3f, 0.88f + s, 2 }, { 0.34f, 0.84f + s, 2 }, { 0.3f, 0.88f + s, 2 } };
    for (int k = 0; k < 25; ++k)
        j[std::size_t(k)] = points[k];
    return j;
}

} // namespace tlw::test
