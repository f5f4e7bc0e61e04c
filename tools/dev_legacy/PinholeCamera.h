#pragma once
// PinholeCamera: where a world joint lands in the picture of a camera at
// the origin looking along +z (y up in the world), as the sidecar's
// "screen" points: normalised 0 to 1, origin at the top left, y down.

#include "zysb/zysb.h"

namespace tlw::sidecar {

struct PinholeCamera {
    double aspect = 16.0 / 9.0; // picture width / height
    double horizontal_fov_degrees = 70.0;
    double height = 1.0; // the camera's height above the floor, metres

    // Normalised picture point of a world point; the picture centre for a
    // point at or behind the camera.
    void project(const zysb::Vec3& world, double& u, double& v) const;
};

} // namespace tlw::sidecar
