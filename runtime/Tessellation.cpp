/*
 * Turns outlines, lines, arcs and discs into points and triangle indices. The tessellate functions
 * append to the caller's mesh and offset their indices by the points already there, so several
 * shapes can share one buffer. Polygons and polylines first lose their repeated points, because a
 * zero-length edge has no direction to turn or offset by. Arcs and discs share arc_segments() for
 * their default fineness.
 */
#include "runtime/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

namespace {

constexpr float MITER_LIMIT = 4.f;
constexpr float ARC_TOLERANCE = 0.25f; // pixels between the chord and the circle

// The sign tells which way b turns from a, and zero means they are parallel; the polygon code
// rests on this.
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

Vec2 normalized(Vec2 v)
{
    float len = v.length();
    // A zero vector stays zero instead of dividing by zero; the miter code tests for that result.
    return len > 0 ? v / len : Vec2 {};
}

// Points without consecutive repeats (and without a closing repeat of the first).
std::vector<Vec2> distinct_points(std::span<const Vec2> in, bool closed)
{
    std::vector<Vec2> out;
    out.reserve(in.size());
    // Each point is compared with the last one kept, not with its neighbour in the input, so a run
    // of tiny moves still adds a point once it has gone far enough.
    for (Vec2 p : in)
        if (out.empty() || (p - out.back()).length() > 1e-4f)
            out.push_back(p);
    if (closed && out.size() > 1 && (out.front() - out.back()).length() <= 1e-4f)
        out.pop_back();
    return out;
}

bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float orientation)
{
    // Points on an edge count as inside, so that an ear never touches another vertex.
    float d1 = cross(b - a, p - a) * orientation;
    float d2 = cross(c - b, p - b) * orientation;
    float d3 = cross(a - c, p - c) * orientation;
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

} // namespace

void tessellate_polygon(std::span<const Vec2> outline, Mesh& out)
{
    std::vector<Vec2> pts = distinct_points(outline, true);
    size_t n = pts.size();
    if (n < 3)
        return;
    // Sums to twice the signed area. Its size rules out flat outlines, and its sign gives the
    // winding.
    double area2 = 0;
    for (size_t i = 0; i < n; ++i)
        area2 += cross(pts[i], pts[(i + 1) % n]);
    if (std::fabs(area2) < 1e-6)
        return;
    // Multiplying a cross product by this makes a convex corner positive for either winding, so
    // the tests below need one case only.
    float orientation = area2 > 0 ? 1.f : -1.f;

    int base = static_cast<int>(out.points.size());
    out.points.insert(out.points.end(), pts.begin(), pts.end());

    // Convex outlines (every turn the same way) are a fan.
    bool convex = true;
    for (size_t i = 0; i < n && convex; ++i)
        convex = cross(pts[(i + 1) % n] - pts[i], pts[(i + 2) % n] - pts[(i + 1) % n]) * orientation >= 0;
    if (convex) {
        // A square gives (0, 1, 2) and (0, 2, 3): n - 2 triangles that all start at point 0.
        for (size_t i = 1; i + 1 < n; ++i) {
            out.indices.push_back(base);
            out.indices.push_back(base + static_cast<int>(i));
            out.indices.push_back(base + static_cast<int>(i + 1));
        }
        return;
    }

    // The ring holds the corners not yet clipped, as indices into pts. Clipping removes entries
    // here only, so the points in the mesh keep their places.
    std::vector<int> ring(n);
    for (size_t i = 0; i < n; ++i)
        ring[i] = static_cast<int>(i);
    size_t misses = 0; // corners looked at since the last clip
    size_t k = 0;
    // Each pass removes a corner or counts a miss, and too many misses force a clip, so the loop
    // ends for crossing outlines too.
    while (ring.size() > 3) {
        size_t m = ring.size();
        k %= m;
        int ip = ring[(k + m - 1) % m], ic = ring[k], in = ring[(k + 1) % m];
        Vec2 a = pts[ip], b = pts[ic], c = pts[in];
        float turn = cross(b - a, c - b) * orientation;
        if (turn == 0) {
            // A point on a straight stretch: dropped without a triangle.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
            misses = 0;
            continue;
        }
        // An ear is a convex corner whose triangle holds no other remaining vertex; cutting it off
        // leaves the rest of the outline intact.
        bool ear = turn > 0;
        for (size_t j = 0; j < m && ear; ++j) {
            int v = ring[j];
            // Only a vertex that is not one of the ear's own points can spoil it.
            if (v == ip || v == ic || v == in || pts[v] == a || pts[v] == b || pts[v] == c)
                continue;
            ear = !inside_triangle(pts[v], a, b, c, orientation);
        }
        // With no ear left the outline crosses itself: the corner is clipped anyway.
        if (ear || misses > m) {
            out.indices.insert(out.indices.end(), { base + ip, base + ic, base + in });
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
            misses = 0;
            k = k == 0 ? ring.size() - 1 : k - 1; // the corner before may be an ear now
            continue;
        }
        ++misses;
        ++k;
    }
    // The last three corners may lie on one line, and then they add no triangle.
    if (ring.size() == 3 && cross(pts[ring[1]] - pts[ring[0]], pts[ring[2]] - pts[ring[1]]) != 0) {
        out.indices.push_back(base + ring[0]);
        out.indices.push_back(base + ring[1]);
        out.indices.push_back(base + ring[2]);
    }
}

void tessellate_polyline(std::span<const Vec2> points, float width, bool closed, Mesh& out)
{
    std::vector<Vec2> pts = distinct_points(points, closed);
    size_t n = pts.size();
    if (n < 2 || width <= 0)
        return;
    // Closing a single segment would only run back over it.
    if (n == 2)
        closed = false;
    float hw = width / 2;
    int base = static_cast<int>(out.points.size());
    auto normal_of = [&](size_t from, size_t to) {
        Vec2 d = normalized(pts[to] - pts[from]);
        return Vec2 { -d.y, d.x };
    };
    for (size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0;
        bool has_next = closed || i + 1 < n;
        Vec2 offset;
        // The offset at a join runs along the middle of both normals, lengthened by 1 / cos_half
        // so that both edges keep their distance. For a right angle and a width of 10, cos_half is
        // 0.707 and the offset 5 * 1.414 = 7.07.
        if (has_prev && has_next) {
            Vec2 n0 = normal_of((i + n - 1) % n, i);
            Vec2 n1 = normal_of(i, (i + 1) % n);
            Vec2 miter = normalized(n0 + n1);
            float cos_half = dot(miter, n1);
            if (miter == Vec2 {} || cos_half < 1e-3f) {
                offset = n1 * hw; // a full turn back: no sensible miter
            } else {
                float scale = std::min(1.f / cos_half, MITER_LIMIT);
                offset = miter * (hw * scale);
            }
        } else if (has_next) {
            offset = normal_of(i, i + 1) * hw;
        } else {
            offset = normal_of(i - 1, i) * hw;
        }
        // Point i yields the mesh points base + 2i and base + 2i + 1, one on each side; the index
        // loop below relies on this order.
        out.points.push_back(pts[i] + offset);
        out.points.push_back(pts[i] - offset);
    }
    size_t segments = closed ? n : n - 1;
    for (size_t s = 0; s < segments; ++s) {
        int l0 = base + static_cast<int>(2 * s), r0 = l0 + 1;
        int l1 = base + static_cast<int>(2 * ((s + 1) % n)), r1 = l1 + 1;
        // Two triangles for each segment. Neighbouring segments share the pair of points at their
        // join, so no gap opens there; in a closed line the last segment wraps to the first pair.
        out.indices.insert(out.indices.end(), { l0, r0, l1, r0, r1, l1 });
    }
}

int arc_segments(float radius, float sweep_radians)
{
    float sweep = std::fabs(sweep_radians);
    // This also keeps the acos argument below within its domain.
    if (radius <= ARC_TOLERANCE || sweep <= 0)
        return 1;
    // A chord over the angle s strays from the circle by radius * (1 - cos(s / 2)); this solves
    // that for the tolerance. At radius 100 the step is about 0.1415, so a full circle takes 45
    // segments.
    float step = 2.f * std::acos(1.f - ARC_TOLERANCE / radius);
    int segments = static_cast<int>(std::ceil(sweep / step));
    // At least 12 segments for a full circle, in proportion for less: radius 1 would need only 5
    // but gets 12.
    int minimum = std::max(1, static_cast<int>(std::ceil(sweep / (2 * std::numbers::pi_v<float>) * 12)));
    return std::clamp(segments, minimum, 1024);
}

void arc_points(Vec2 center, float radius, float start, float end, int segments, std::vector<Vec2>& out)
{
    if (segments <= 0)
        segments = arc_segments(radius, end - start);
    // Gives segments + 1 points, added after what `out` already holds.
    for (int i = 0; i <= segments; ++i) {
        float t = start + (end - start) * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({ center.x + radius * std::cos(t), center.y + radius * std::sin(t) });
    }
}

void tessellate_disc(Vec2 center, float radius, int segments, Mesh& out)
{
    if (radius <= 0)
        return;
    if (segments <= 0)
        segments = arc_segments(radius, 2 * std::numbers::pi_v<float>);
    // A tiny radius gets one segment from arc_segments(), and fewer than three would enclose no
    // area.
    segments = std::max(segments, 3);
    int base = static_cast<int>(out.points.size());
    out.points.push_back(center);
    for (int i = 0; i < segments; ++i) {
        float t = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        out.points.push_back({ center.x + radius * std::cos(t), center.y + radius * std::sin(t) });
    }
    for (int i = 0; i < segments; ++i)
        out.indices.insert(out.indices.end(), { base, base + 1 + i, base + 1 + (i + 1) % segments });
}

} // namespace tlw
