/*
 * Keeps a value within a range and draws its fraction as a filled strip. Both setters go through
 * the same clamp, so fraction() stays within 0..1.
 */
#include "runtime/ProgressBar.h"

#include "runtime/Canvas.h"

#include <algorithm>

namespace tlw {

ProgressBar::ProgressBar()
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

ProgressBar::ProgressBar(std::string name)
    : Control(std::move(name))
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void ProgressBar::set_range(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    // Clamps the stored value again; narrowing the range loses the old value for good.
    set_value(m_value);
}

void ProgressBar::set_value(double value)
{
    // std::clamp needs ordered bounds, so an empty or reversed range gives the minimum.
    m_value = m_maximum > m_minimum ? std::clamp(value, m_minimum, m_maximum) : m_minimum;
}

double ProgressBar::fraction() const
{
    if (m_maximum <= m_minimum)
        return 0;
    return (m_value - m_minimum) / (m_maximum - m_minimum);
}

void ProgressBar::on_draw(Canvas& canvas)
{
    Rect box { 0, 0, size().x, size().y };
    canvas.fill_rect(box, m_background);
    float inset = m_border_width > 0 ? m_border_width : 0;
    // A border thicker than half the box leaves no inside rather than a negative size.
    Rect inner { inset, inset, std::max(0.f, box.w - 2 * inset), std::max(0.f, box.h - 2 * inset) };
    float filled = static_cast<float>(inner.w * fraction());
    if (filled > 0)
        canvas.fill_rect({ inner.x, inner.y, filled, inner.h }, m_fill);
    if (m_border_width > 0)
        canvas.draw_rect(box, m_border_width, m_border);
}

} // namespace tlw
