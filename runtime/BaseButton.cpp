/*
 * Turns pointer events into a held state and completed presses, returning true for the events it
 * consumes. One pointer holds the button at a time.
 */
#include "runtime/BaseButton.h"

namespace tlw {

BaseButton::BaseButton() = default;

BaseButton::BaseButton(std::string name)
    : Control(std::move(name))
{
}

void BaseButton::set_disabled(bool disabled)
{
    m_disabled = disabled;
    if (disabled)
        m_held = false;
}

bool BaseButton::on_gui_input(const InputEvent& event)
{
    if (!event.is_pointer())
        return false;
    int64_t pointer = event.is_touch() ? event.finger : -1;
    if (m_disabled)
        return event.is_press() || event.is_release();
    if (event.is_press()) {
        if (event.type == InputType::MOUSE_DOWN && event.button != MouseButton::LEFT)
            return false;
        // A later press takes over the hold, after which the earlier pointer's release no longer
        // matches.
        m_held = true;
        m_pointer = pointer;
        return true;
    }
    if (event.is_release() && m_held && pointer == m_pointer) {
        m_held = false;
        if (has_point(event.position)) {
            // on_pressed() may destroy this button, so the weak reference is tested before the
            // signal is touched.
            Weak<Node> self = weak();
            on_pressed();
            if (self)
                pressed.emit();
        }
        return true;
    }
    return false;
}

} // namespace tlw
