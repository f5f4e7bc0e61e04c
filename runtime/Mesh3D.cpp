/*
 * Builds triangle meshes by stepping through angles and appending positions, normals and indices
 * to one Mesh3D. Each position is pushed together with its normal, so one index serves both
 * arrays. Every ring repeats its first point at the end, giving segments + 1 vertices, so the last
 * segment needs no wrap-around.
 */
#include "runtime/Mesh3D.h"

#include <algorithm>
#include <numbers>

namespace tlw {

Mesh3D Mesh3D::sphere(Vec3 center, float radius, int rings, int segments)
{
    // Counts too small to enclose a volume are raised, which also keeps the divisions below from
    // dividing by zero.
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    Mesh3D mesh;
    const float PI = std::numbers::pi_v<float>;
    for (int r = 0; r <= rings; ++r) {
        float polar = PI * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            float around = 2 * PI * float(s) / float(segments);
            Vec3 n { std::sin(polar) * std::cos(around), std::cos(polar), -std::sin(polar) * std::sin(around) };
            mesh.positions.push_back(center + n * radius);
            mesh.normals.push_back(n);
        }
    }
    // With 20 segments a row holds 21 vertices, so at(1, 0) is 21.
    auto at = [segments](int r, int s) { return uint32_t(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // At the first pole a and d coincide, at the last b and c do. The two tests drop those
            // triangles without area: 12 rings of 20 segments give 440 triangles, not 480.
            uint32_t a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
            if (r > 0)
                mesh.indices.insert(mesh.indices.end(), { a, b, d });
            if (r + 1 < rings)
                mesh.indices.insert(mesh.indices.end(), { d, b, c });
        }
    return mesh;
}

Mesh3D Mesh3D::cylinder(Vec3 from, Vec3 to, float radius, int segments)
{
    segments = std::max(3, segments);
    Mesh3D mesh;
    Vec3 axis = (to - from).normalized();
    // Equal end points give no direction to build rings around, so the mesh stays empty.
    if (axis.length() == 0)
        return mesh;
    // Two directions across the axis.
    Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3 { 0, 1, 0 } : Vec3 { 1, 0, 0 };
    // The helper switches to x when the axis runs nearly along y, where the cross product would
    // shrink towards zero.
    Vec3 u = axis.cross(helper).normalized();
    Vec3 v = u.cross(axis);
    const float PI = std::numbers::pi_v<float>;
    // The side: a ring at each end, with normals pointing outwards.
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * PI * float(s) / float(segments);
        Vec3 n = u * std::cos(a) + v * std::sin(a);
        mesh.positions.push_back(from + n * radius);
        mesh.normals.push_back(n);
        mesh.positions.push_back(to + n * radius);
        mesh.normals.push_back(n);
    }
    for (int s = 0; s < segments; ++s) {
        // Vertices alternate between the two ends: s = 1 joins the pair 2, 3 to the pair 4, 5.
        uint32_t a = uint32_t(2 * s), b = a + 1, c = a + 3, d = a + 2;
        mesh.indices.insert(mesh.indices.end(), { a, d, c, a, c, b });
    }
    // The caps: a fan round each end's centre.
    for (int end = 0; end < 2; ++end) {
        Vec3 centre = end == 0 ? from : to;
        Vec3 n = end == 0 ? -axis : axis;
        // Caps get their own vertices because their normals differ from the side's. With 16
        // segments the side uses 0 to 33, so the first centre is 34 and its rim starts at 35.
        uint32_t middle = uint32_t(mesh.positions.size());
        mesh.positions.push_back(centre);
        mesh.normals.push_back(n);
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * PI * float(s) / float(segments);
            mesh.positions.push_back(centre + (u * std::cos(a) + v * std::sin(a)) * radius);
            mesh.normals.push_back(n);
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t p = middle + 1 + uint32_t(s), q = p + 1;
            if (end == 0)
                mesh.indices.insert(mesh.indices.end(), { middle, q, p });
            else
                mesh.indices.insert(mesh.indices.end(), { middle, p, q });
        }
    }
    return mesh;
}

} // namespace tlw
