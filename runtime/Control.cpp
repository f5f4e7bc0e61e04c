/*
 * Answers hit tests, passes focus requests to the App, which holds the focused and hovered
 * control, and runs each event through the filters, then the control's own handler, then the
 * signal.
 */
#include "runtime/Control.h"

#include "runtime/App.h"

namespace tlw {

Control::Control() = default;

Control::Control(std::string name)
    : Node(std::move(name))
{
}

bool Control::has_point(Vec2 global_point) const
{
    Transform2D t = global_transform();
    if (!t.is_invertible())
        return false;
    Vec2 local = t.inverse().apply(global_point);
    // The right and bottom edges are outside: at width 100, x = 0 hits and x = 100 does not, so
    // touching neighbours never share a point.
    return local.x >= 0 && local.y >= 0 && local.x < m_size.x && local.y < m_size.y;
}

void Control::grab_focus()
{
    if (app())
        app()->set_focus(this);
}

void Control::release_focus()
{
    // Without the has_focus() check this would take the focus away from another control.
    if (app() && has_focus())
        app()->set_focus(nullptr);
}

bool Control::has_focus() const
{
    return app() && app()->focused_control() == this;
}

void Control::add_input_filter(LifetimeObserver owner, InputFilter filter)
{
    m_filters.push_back({ std::move(owner), std::move(filter) });
}

bool Control::run_filters(const InputEvent& event)
{
    std::erase_if(m_filters, [](const Filter& f) { return f.owner.expired(); });
    // A copy: a filter may add another or end its own owner while it runs.
    const std::vector<Filter> filters = m_filters;
    for (const Filter& f : filters)
        if (f.owner.alive() && f.fn(event))
            return true;
    return false;
}

bool Control::is_hovered() const { return app() && app()->hovered_control() == this; }

bool Control::gui_input(const InputEvent& event)
{
    if (!m_filters.empty() && run_filters(event))
        return true;
    bool handled = on_gui_input(event);
    // Listeners are told even when the handler took the event, and they cannot change the result.
    input_event.emit(event);
    return handled;
}

} // namespace tlw
