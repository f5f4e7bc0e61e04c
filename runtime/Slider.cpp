/*
 * Turns pointer and key input into a value, and the value back into a grabber position. Both kinds
 * of input end in change_to(), which snaps, compares and emits, while the range, step and value
 * setters use snapped() without a signal. track_ends() gives the segment that value_at() measures
 * on and on_draw() paints, so the grabber appears where the press was read. A press stores its
 * pointer's id, and later moves and the release count just for that id.
 */
#include "runtime/Slider.h"

#include "runtime/Canvas.h"
#include "runtime/FocusChain.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

Slider::Slider()
    : Slider("slider")
{
}

Slider::Slider(std::string name, Orientation orientation)
    : Control(std::move(name))
    , m_orientation(orientation)
{
    set_focusable(true);
    set_size(orientation == Orientation::HORIZONTAL ? Vec2 { 400, 48 } : Vec2 { 48, 400 });
}

void Slider::set_range(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    // The old value is refitted quietly: 80 becomes 20 when the range shrinks to 0 to 20.
    m_value = snapped(m_value);
}

void Slider::set_step(double step)
{
    m_step = step > 0 ? step : 0;
    m_value = snapped(m_value);
}

double Slider::snapped(double value) const
{
    if (!std::isfinite(value))
        value = m_minimum;
    if (m_step > 0) {
        // With range 0 to 10 and step 4, an input of 10 rounds to three steps, 12, and is taken
        // back to 8. The tolerance spares a last step that passes the maximum by rounding error
        // alone; the clamp trims it.
        value = m_minimum + std::round((value - m_minimum) / m_step) * m_step;
        // The last step may pass the maximum when the range is no multiple of it.
        if (value > m_maximum + 1e-9)
            value -= m_step;
    }
    return std::clamp(value, m_minimum, m_maximum);
}

double Slider::fraction() const
{
    double span = m_maximum - m_minimum;
    return span > 0 ? (m_value - m_minimum) / span : 0;
}

void Slider::track_ends(Vec2& from, Vec2& to) const
{
    float r = m_colors.grabber_radius;
    Vec2 s = size();
    if (m_orientation == Orientation::HORIZONTAL) {
        from = { r, s.y / 2 };
        to = { std::max(r, s.x - r), s.y / 2 };
    } else {
        from = { s.x / 2, std::max(r, s.y - r) }; // the minimum at the bottom
        to = { s.x / 2, r };
    }
}

double Slider::value_at(Vec2 global_point) const
{
    Vec2 local = to_local(global_point);
    Vec2 from, to;
    track_ends(from, to);
    // Vertical differences are reversed because y grows downwards. A horizontal slider 400 wide
    // with radius 20 runs from 20 to 380, so local x 200 gives 180 / 360, half the range.
    float length = m_orientation == Orientation::HORIZONTAL ? to.x - from.x : from.y - to.y;
    float along = m_orientation == Orientation::HORIZONTAL ? local.x - from.x : from.y - local.y;
    double f = length > 0 ? std::clamp(double(along) / length, 0.0, 1.0) : 0.0;
    return m_minimum + f * (m_maximum - m_minimum);
}

void Slider::change_to(double value)
{
    double next = snapped(value);
    // Compared after snapping, so a drag within one step emits nothing.
    if (next == m_value)
        return;
    m_value = next;
    value_changed.emit(m_value);
}

bool Slider::on_gui_input(const InputEvent& event)
{
    if (event.is_pointer() && event.type != InputType::MOUSE_WHEEL) {
        int64_t pointer = event.is_touch() ? event.finger : -1;
        if (event.is_press()) {
            if (event.type == InputType::MOUSE_DOWN && event.button != MouseButton::LEFT)
                return false;
            m_pointer = pointer;
            grab_focus();
            change_to(value_at(event.position));
            return true;
        }
        // With no drag the stored id is -2, which the mouse's -1 does not match, so hovering
        // changes nothing.
        if (pointer != m_pointer)
            return false;
        if (event.is_release()) {
            m_pointer = NO_POINTER;
            return true;
        }
        change_to(value_at(event.position));
        return true;
    }
    if (event.type != InputType::KEY_DOWN)
        return false;
    if (handle_focus_keys(*this, event))
        return true;
    double step = m_step > 0 ? m_step : (m_maximum - m_minimum) / 100;
    bool horizontal = m_orientation == Orientation::HORIZONTAL;
    switch (event.key) {
    case SDLK_RIGHT:
    case SDLK_UP:
        // A horizontal slider accepts Right and leaves Up unhandled; a vertical one does the
        // reverse.
        if ((event.key == SDLK_RIGHT) != horizontal)
            return false;
        change_to(m_value + step);
        return true;
    case SDLK_LEFT:
    case SDLK_DOWN:
        if ((event.key == SDLK_LEFT) != horizontal)
            return false;
        change_to(m_value - step);
        return true;
    case SDLK_HOME:
        change_to(m_minimum);
        return true;
    case SDLK_END:
        change_to(m_maximum);
        return true;
    default:
        return false;
    }
}

void Slider::on_draw(Canvas& canvas)
{
    Vec2 from, to;
    track_ends(from, to);
    float f = float(fraction());
    Vec2 at = from + (to - from) * f;
    float t = m_colors.track_thickness;
    canvas.draw_line(from, to, t, m_colors.track);
    canvas.fill_circle(from, t / 2, m_colors.fill);
    canvas.fill_circle(to, t / 2, m_colors.track);
    if (f > 0)
        canvas.draw_line(from, at, t, m_colors.fill);
    if (has_focus())
        canvas.draw_circle(at, m_colors.grabber_radius + 3, 3, m_colors.focus_ring);
    canvas.fill_circle(at, m_colors.grabber_radius, m_colors.grabber);
}

} // namespace tlw
