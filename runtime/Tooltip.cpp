/*
 * Shows a help box once the mouse has moved onto a control and then rested there. on_update()
 * compares the mouse position frame by frame and adds up the resting time, while the control's
 * input events hide and suppress the box. The box lives under an overlay layer, not under this
 * node, so hide() must run whenever the tooltip leaves the tree or dies.
 */
#include "runtime/Tooltip.h"

#include "runtime/App.h"
#include "runtime/Label.h"
#include "runtime/Panel.h"

#include <algorithm>

namespace tlw {

namespace {
constexpr const char* NODE_NAME = "tooltip";
constexpr float PADDING = 12;
constexpr int FONT_SIZE = 24;
} // namespace

Tooltip& Tooltip::attach(Control& control, std::string text)
{
    if (Tooltip* existing = of(control)) {
        existing->set_text(std::move(text));
        return *existing;
    }
    auto& tip = control.add<Tooltip>(std::move(text));
    return tip;
}

// Looks only at direct children, where attach() puts the tooltip.
Tooltip* Tooltip::of(Control& control)
{
    for (auto& child : control.children())
        if (auto* tip = dynamic_cast<Tooltip*>(child.get()))
            return tip;
    return nullptr;
}

Tooltip::Tooltip(std::string text)
    : Node(NODE_NAME)
    , m_text(std::move(text))
{
}

Tooltip::~Tooltip() { hide(); }

Control* Tooltip::owner() const { return dynamic_cast<Control*>(parent()); }

// If the mouse is still resting there, the time already counted stands, so the next update shows a
// box with the new text.
void Tooltip::set_text(std::string text)
{
    m_text = std::move(text);
    hide();
}

void Tooltip::on_enter()
{
    // Starting from the current position keeps the first update from taking an old one for
    // movement.
    if (app())
        m_last_mouse = app()->mouse_position();
    if (Control* control = owner())
        control->input_event.connect(lifetime(), [this](const InputEvent& event) {
            if (event.is_press() || event.type == InputType::MOUSE_WHEEL) {
                m_suppressed = true;
                hide();
            }
        });
}

void Tooltip::on_exit() { hide(); }

void Tooltip::on_update(double dt)
{
    Control* control = owner();
    if (!control || !app())
        return;
    Vec2 mouse = app()->mouse_position();
    bool moved = !(mouse == m_last_mouse);
    m_last_mouse = mouse;
    bool over = control->is_visible_in_tree() && control->has_point(mouse);
    if (!over) {
        m_rested = 0;
        m_moved = false;
        m_suppressed = false;
        hide();
        return;
    }
    // Movement restarts the wait, but a box already showing stays where it is and does not follow
    // the pointer.
    if (moved) {
        m_moved = true;
        if (!is_showing())
            m_rested = 0;
        return;
    }
    if (!m_moved || m_suppressed || is_showing() || m_text.empty())
        return;
    m_rested += dt;
    if (m_rested >= m_delay)
        show(mouse);
}

void Tooltip::show(Vec2 at)
{
    hide();
    Node& layer = app()->layer(LAYER);
    auto& box = layer.add<Panel>("tooltip_box", Color { 16, 18, 24, 235 });
    box.set_border(1, { 255, 255, 255, 120 });
    box.set_pointer_policy(PointerPolicy::IGNORE);
    box.set_pause_mode(PauseMode::KEEP_RUNNING);
    auto& label = box.add<Label>("tooltip_text", m_text);
    label.set_font_size(FONT_SIZE);
    label.set_text_color({ 255, 255, 255, 255 });
    Vec2 text = label.text_size();
    label.set_rect({ PADDING, PADDING / 2, text.x, text.y });
    // A text of 100 by 30 gives a box of 124 by 42, with the label at (12, 6).
    Vec2 size { text.x + 2 * PADDING, text.y + PADDING };
    Vec2 place { at.x, at.y + 28 };
    // Too low for the canvas: the box goes above the pointer instead.
    if (place.y + size.y > App::DESIGN_HEIGHT)
        place.y = at.y - size.y - 8;
    // The inner max keeps clamp's upper bound from falling below 0, which would be undefined; a
    // box wider than the canvas starts at its left edge.
    place.x = std::clamp(place.x, 0.f, std::max(0.f, App::DESIGN_WIDTH - size.x));
    place.y = std::max(0.f, place.y);
    box.set_rect({ place.x, place.y, size.x, size.y });
    m_box = box.weak_as<Panel>();
}

void Tooltip::hide()
{
    // The box is freed later, but the handle is cleared at once, so is_showing() is false straight
    // away. The weak handle also copes with a box that went away with its layer.
    if (Panel* box = m_box.get())
        box->free_later();
    m_box = {};
}

} // namespace tlw
