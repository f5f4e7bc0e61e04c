#include "tools/dev_legacy/PinholeCamera.h"

#include <cmath>

namespace tlw::sidecar {

void PinholeCamera::project(const zysb::Vec3& world, double& u, double& v) const
{
    constexpr double PI = 3.14159265358979323846;
    double z = world.z;
    if (!(z > 0.05)) {
        u = v = 0.5;
        return;
    }
    // Focal lengths in units of the picture's width and height.
    double fx = 0.5 / std::tan(horizontal_fov_degrees * PI / 360.0);
    double fy = fx * aspect;
    u = 0.5 + fx * world.x / z;
    v = 0.5 - fy * (world.y - height) / z;
}

} // namespace tlw::sidecar
