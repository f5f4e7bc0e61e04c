#pragma once
// Tessellation: the shapes of the Canvas as triangles for SDL_RenderGeometry.
// Every function appends to a Mesh (points plus three indices a triangle), so
// that the Canvas can reuse one buffer frame after frame. Coordinates are the
// caller's; angles are radians from +x towards +y (clockwise on screen).

#include "runtime/Geometry.h"

#include <span>
#include <vector>

namespace tlw {

struct Mesh {
    std::vector<Vec2> points;
    std::vector<int> indices;

    void clear()
    {
        points.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
};

// A simple polygon (convex or concave, either winding) filled by ear clipping.
// Repeated points are skipped; a polygon with no area adds nothing. A
// self-intersecting outline is filled as well as the clipping gets on.
void tessellate_polygon(std::span<const Vec2> outline, Mesh& out);

// A line through the points, `width` wide, with mitred joins (clamped to four
// times the half width at sharp corners) and square-cut ends.
void tessellate_polyline(std::span<const Vec2> points, float width, bool closed, Mesh& out);

// How many segments keep an arc of `radius` within a quarter pixel of the circle.
int arc_segments(float radius, float sweep_radians);
// The points of an arc, both ends included; `segments` <= 0 picks arc_segments().
void arc_points(Vec2 center, float radius, float start, float end, int segments, std::vector<Vec2>& out);

// A filled disc as a fan; `segments` <= 0 picks arc_segments().
void tessellate_disc(Vec2 center, float radius, int segments, Mesh& out);

} // namespace tlw
