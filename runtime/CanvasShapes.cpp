// Canvas: lines, arcs, circles, polygons and gradients.
#include "runtime/Canvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

void Canvas::fill_mesh(const Mesh& mesh, Color color) { submit_mesh(mesh, color); }

void Canvas::fill_polygon(std::span<const Vec2> points, Color color)
{
    // m_mesh still holds the previous shape's triangles, and clearing it drops them. The shapes
    // here share this one mesh, so each must be submitted before the next one is built.
    m_mesh.clear();
    tessellate_polygon(points, m_mesh);
    submit_mesh(m_mesh, color);
}

void Canvas::fill_circle(Vec2 center, float radius, Color color, int segments)
{
    m_mesh.clear();
    tessellate_disc(center, radius, segments, m_mesh);
    submit_mesh(m_mesh, color);
}

void Canvas::draw_line(Vec2 from, Vec2 to, float width, Color color)
{
    Vec2 points[2] = { from, to };
    draw_polyline(points, width, color, false);
}

void Canvas::draw_polyline(std::span<const Vec2> points, float width, Color color, bool closed)
{
    m_mesh.clear();
    tessellate_polyline(points, width, closed, m_mesh);
    submit_mesh(m_mesh, color);
}

void Canvas::draw_rect(const Rect& rect, float width, Color color)
{
    // Four bands inside the rectangle, so that borders of nested rectangles never overlap.
    float w = std::min({ width, rect.w / 2, rect.h / 2 });
    // With w capped at half of each side, a 100 by 10 rectangle and a width of 8 give w = 5: the
    // top and bottom bands fill it and the side bands have no height. A zero or negative width or
    // side ends here.
    if (w <= 0)
        return;
    fill_rect({ rect.x, rect.y, rect.w, w }, color);
    fill_rect({ rect.x, rect.y + rect.h - w, rect.w, w }, color);
    // The side bands run only between the top and bottom ones, so no corner is covered twice; a
    // translucent colour would look denser there.
    fill_rect({ rect.x, rect.y + w, w, rect.h - 2 * w }, color);
    fill_rect({ rect.x + rect.w - w, rect.y + w, w, rect.h - 2 * w }, color);
}

void Canvas::draw_arc(Vec2 center, float radius, float start, float end, float width, Color color, int segments)
{
    m_path.clear();
    float sweep = end - start;
    // A sweep in either direction counts, and the small tolerance absorbs rounding in end - start.
    // A sweep of 7 radians is cut to one turn below, so the stroke does not run over itself.
    bool full = std::fabs(sweep) >= 2 * std::numbers::pi_v<float> - 1e-5f;
    arc_points(center, radius, start, full ? start + 2 * std::numbers::pi_v<float> : end, segments, m_path);
    if (full)
        m_path.pop_back(); // the closed stroke joins the last point to the first
    m_mesh.clear();
    tessellate_polyline(m_path, width, full, m_mesh);
    submit_mesh(m_mesh, color);
}

void Canvas::draw_circle(Vec2 center, float radius, float width, Color color, int segments)
{
    draw_arc(center, radius, 0, 2 * std::numbers::pi_v<float>, width, color, segments);
}

void Canvas::fill_gradient(const Rect& rect, Color from, Color to, GradientAxis axis)
{
    GradientStop stops[2] = { { 0, from }, { 1, to } };
    fill_gradient(rect, stops, axis);
}

void Canvas::fill_gradient(const Rect& rect, std::span<const GradientStop> stops, GradientAxis axis)
{
    if (stops.empty() || rect.w <= 0 || rect.h <= 0)
        return;
    // Bands between stops (the first and last colours extend to the edges).
    std::vector<GradientStop> s(stops.begin(), stops.end());
    // A stable sort keeps stops with equal offsets in the caller's order, which decides the colour
    // on each side of a sharp change. Clamping afterwards cannot upset the order: 1.2 and 1.5 both
    // become 1.
    std::stable_sort(s.begin(), s.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
    for (auto& stop : s)
        stop.offset = std::clamp(stop.offset, 0.f, 1.f);
    if (s.front().offset > 0)
        s.insert(s.begin(), GradientStop { 0, s.front().color });
    if (s.back().offset < 1)
        s.push_back(GradientStop { 1, s.back().color });

    m_vertices.clear();
    m_indices.clear();
    bool vertical = axis == GradientAxis::VERTICAL;
    for (size_t i = 0; i < s.size(); ++i) {
        Color c = faded(s[i].color);
        SDL_Color sc { c.r, c.g, c.b, c.a };
        Vec2 a = vertical ? Vec2 { rect.x, rect.y + rect.h * s[i].offset } : Vec2 { rect.x + rect.w * s[i].offset, rect.y };
        Vec2 b = vertical ? Vec2 { rect.x + rect.w, a.y } : Vec2 { a.x, rect.y + rect.h };
        Vec2 pa = m_transform.apply(a), pb = m_transform.apply(b);
        m_vertices.push_back(SDL_Vertex { { pa.x, pa.y }, sc, { 0, 0 } });
        m_vertices.push_back(SDL_Vertex { { pb.x, pb.y }, sc, { 0, 0 } });
        // Each stop adds two vertices, the ends of its line across the rectangle, so stop i - 1
        // starts at index 2 * (i - 1). For i = 2, k is 2 and the triangles are 2, 3, 5 and 2, 5,
        // 4. Stops at the same offset get no band between them, so the colour changes sharply
        // there.
        if (i > 0 && s[i].offset > s[i - 1].offset) {
            int k = static_cast<int>(2 * (i - 1));
            m_indices.insert(m_indices.end(), { k, k + 1, k + 3, k, k + 3, k + 2 });
        }
    }
    if (!m_indices.empty())
        submit(nullptr, m_vertices, m_indices);
}

} // namespace tlw
