/*
 * Turns a rounded rectangle into a ring of points and draws it as a filled polygon, with an
 * optional border as a band of triangles. outline() gives 36 points whatever the size or radius,
 * and on_draw() relies on this to pair the outer and inner outlines point by point.
 */
#include "shell/RoundedPanel.h"

#include "runtime/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tlw {

RoundedPanel::RoundedPanel(std::string name, Color color, float radius)
    : Control(std::move(name))
    , m_color(color)
    , m_radius(radius)
{
}

std::vector<Vec2> RoundedPanel::outline(const Rect& rect, float radius)
{
    // The rectangle's sides must not be negative, since std::clamp needs its upper limit to be at
    // least the lower. At radius 0 the nine points of each corner coincide, but the count stays
    // the same.
    float r = std::clamp(radius, 0.0f, std::min(rect.w, rect.h) / 2);
    constexpr int STEPS = 8;
    const Vec2 centres[4] = {
        { rect.x + rect.w - r, rect.y + r },
        { rect.x + rect.w - r, rect.y + rect.h - r },
        { rect.x + r, rect.y + rect.h - r },
        { rect.x + r, rect.y + r },
    };
    std::vector<Vec2> points;
    for (int corner = 0; corner < 4; ++corner) {
        // Each quarter turn starts where the last one ended: -90, 0, 90 and 180 degrees, matching
        // the centres from top right round to top left with y pointing down.
        float start = static_cast<float>(-std::numbers::pi / 2 + corner * std::numbers::pi / 2);
        for (int i = 0; i <= STEPS; ++i) {
            float a = start + static_cast<float>(std::numbers::pi / 2) * static_cast<float>(i) / STEPS;
            points.push_back({ centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a) });
        }
    }
    return points;
}

void RoundedPanel::on_draw(Canvas& canvas)
{
    if (size().x <= 0 || size().y <= 0)
        return;
    auto points = outline({ 0, 0, size().x, size().y }, m_radius);
    if (m_color.a > 0)
        canvas.fill_polygon(points, m_color);
    // The limit keeps the inner rectangle from turning negative: on a 100 x 40 panel a border of
    // 30 becomes 20, leaving 60 x 0 inside.
    const float width = std::min(m_border_width, std::min(size().x, size().y) / 2);
    if (width <= 0 || m_border_color.a == 0)
        return;
    // The band between the outline and the same outline moved `width` inward.
    const float inner_radius = std::max(0.0f, m_radius - width);
    auto inner = outline({ width, width, size().x - 2 * width, size().y - 2 * width }, inner_radius);
    std::vector<Vec2> band;
    band.reserve(points.size() * 6);
    const size_t n = std::min(points.size(), inner.size());
    for (size_t i = 0; i < n; ++i) {
        // The last point joins back to the first, closing the band. Each step adds two triangles,
        // six points in all.
        const size_t j = (i + 1) % n;
        band.insert(band.end(), { points[i], points[j], inner[i], inner[i], points[j], inner[j] });
    }
    canvas.fill_triangles(band, m_border_color);
}

} // namespace tlw
