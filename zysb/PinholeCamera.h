#pragma once
// PinholeCamera: projects world joints (metres, y up, +x to the person's
// right, z growing away from the camera) to normalised screen joints (0..1,
// y up) of an unmirrored camera picture. The camera stands at `position`
// and looks along +z; `hfov_deg` is its horizontal field of view. A person
// facing the camera has their right hand on the picture's left.

#include "zysb/zysb.h"

#include <cmath>

namespace tlw::zysb {

struct PinholeCamera {
    int width = 640;
    int height = 480;
    double hfov_deg = 60.0;
    Vec3 position { 0.0f, 1.0f, 0.0f };

    // Focal length in units of the picture's width.
    double focal_x() const { return 0.5 / std::tan(hfov_deg * M_PI / 360.0); }

    Vec2 project(const Vec3& world) const
    {
        double depth = std::max(0.05, double(world.z) - double(position.z));
        double fx = focal_x();
        double fy = fx * double(width) / double(height);
        double u = 0.5 - fx * (double(world.x) - double(position.x)) / depth;
        double v = 0.5 + fy * (double(world.y) - double(position.y)) / depth;
        return Vec2 { float(u), float(v) };
    }
};

} // namespace tlw::zysb
