#pragma once
// Mesh3D: triangles of the 3D view, counter-clockwise seen from outside,
// with a normal per vertex for the lighting. Made by the shape builders
// below, in world units.

#include "runtime/Vec3.h"

#include <cstdint>
#include <vector>

namespace tlw {

struct Mesh3D {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals; // one per position
    std::vector<uint32_t> indices; // three per triangle

    size_t triangle_count() const { return indices.size() / 3; }

    // A sphere of `rings` bands from pole to pole and `segments` round the axis.
    static Mesh3D sphere(Vec3 center, float radius, int rings = 12, int segments = 20);
    // A closed cylinder between two points.
    static Mesh3D cylinder(Vec3 from, Vec3 to, float radius, int segments = 16);
};

} // namespace tlw
