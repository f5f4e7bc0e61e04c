/*
 * Keeps a number inside a range and turns wheel, pointer and key input into steps of it. Input and
 * the repeat timer both end in step_by(), which emits value_changed only when the clamped value
 * differs from the old one. A press on an arrow stores its direction, its pointer and a delay, and
 * on_update() then repeats the step until that pointer is released. Drawing formats the current
 * value and clips it to the space left of the arrows.
 */
#include "runtime/SpinBox.h"

#include "runtime/Canvas.h"
#include "runtime/FocusChain.h"
#include "runtime/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {
constexpr double REPEAT_DELAY = 0.4; // seconds a held arrow waits before repeating
constexpr double REPEAT_EVERY = 0.08;
} // namespace

SpinBox::SpinBox()
    : SpinBox("spin_box")
{
}

SpinBox::SpinBox(std::string name)
    : Control(std::move(name))
{
    set_focusable(true);
    set_size({ 220, 64 });
}

void SpinBox::set_range(double minimum, double maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, so std::clamp gets ordered bounds: (10, 5)
    // becomes 10 to 10. The value is then clamped again without a signal.
    m_maximum = std::max(minimum, maximum);
    m_value = clamped(m_value);
}

void SpinBox::set_step(double step)
{
    if (step > 0)
        m_step = step;
}

double SpinBox::clamped(double value) const
{
    // NaN and both infinities become the minimum; even +infinity does not end up at the maximum.
    if (!std::isfinite(value))
        value = m_minimum;
    return std::clamp(value, m_minimum, m_maximum);
}

std::string SpinBox::text() const { return strf("%.*f", m_decimals, m_value) + m_suffix; }

Rect SpinBox::up_arrow_rect() const
{
    // In a 220 by 64 box the arrows are 64 wide, start at x 156 and are 32 high each.
    float w = std::min(size().x / 2, size().y);
    return { size().x - w, 0, w, size().y / 2 };
}

Rect SpinBox::down_arrow_rect() const
{
    Rect up = up_arrow_rect();
    return { up.x, up.h, up.w, size().y - up.h };
}

void SpinBox::step_by(int steps)
{
    // Counted in whole steps from the minimum, so that repeated steps never drift.
    double k = std::round((m_value - m_minimum) / m_step) + steps;
    // With minimum 0 and step 5, a value of 12 rounds to 2 steps, so one step up gives 15.
    double next = clamped(m_minimum + k * m_step);
    if (next == m_value)
        return;
    m_value = next;
    value_changed.emit(m_value);
}

bool SpinBox::on_gui_input(const InputEvent& event)
{
    if (event.type == InputType::MOUSE_WHEEL) {
        if (event.delta.y != 0)
            step_by(event.delta.y > 0 ? 1 : -1);
        return true;
    }
    if (event.is_pointer()) {
        // The mouse counts as pointer -1, while -2 in m_pointer means that no arrow is held, so
        // another finger's release does not stop the repeat.
        int64_t pointer = event.is_touch() ? event.finger : -1;
        if (event.is_press()) {
            if (event.type == InputType::MOUSE_DOWN && event.button != MouseButton::LEFT)
                return false;
            grab_focus();
            Vec2 local = to_local(event.position);
            int arrow = up_arrow_rect().contains(local) ? 1 : down_arrow_rect().contains(local) ? -1 : 0;
            if (arrow != 0) {
                m_held = arrow;
                m_pointer = pointer;
                m_repeat_in = REPEAT_DELAY;
                // The first step comes with the press itself; m_repeat_in only holds back the
                // repeats.
                step_by(arrow);
            }
            return true;
        }
        if (event.is_release() && pointer == m_pointer) {
            m_held = 0;
            m_pointer = -2;
            return true;
        }
        return false;
    }
    if (event.type != InputType::KEY_DOWN)
        return false;
    if (handle_focus_keys(*this, event))
        return true;
    switch (event.key) {
    case SDLK_UP:
        step_by(1);
        return true;
    case SDLK_DOWN:
        step_by(-1);
        return true;
    case SDLK_PAGEUP:
        step_by(10);
        return true;
    case SDLK_PAGEDOWN:
        step_by(-10);
        return true;
    default:
        return false;
    }
}

void SpinBox::on_update(double dt)
{
    if (m_held == 0)
        return;
    m_repeat_in -= dt;
    // A long frame catches up: with 0.05 s left and a dt of 0.2 the timer goes to -0.15, -0.07,
    // then 0.01, which makes two steps.
    while (m_held != 0 && m_repeat_in <= 0) {
        step_by(m_held);
        m_repeat_in += REPEAT_EVERY;
    }
}

void SpinBox::on_draw(Canvas& canvas)
{
    Rect box { 0, 0, size().x, size().y };
    canvas.fill_rect(box, m_colors.background);
    Rect up = up_arrow_rect(), down = down_arrow_rect();
    canvas.fill_rect(up, m_held == 1 ? m_colors.arrow_held : m_colors.arrows);
    canvas.fill_rect(down, m_held == -1 ? m_colors.arrow_held : m_colors.arrows);
    float aw = up.w * 0.3f, ah = up.h * 0.3f;
    Vec2 uc = up.center(), dc = down.center();
    canvas.fill_triangles({ { uc.x - aw, uc.y + ah / 2 }, { uc.x + aw, uc.y + ah / 2 }, { uc.x, uc.y - ah / 2 } },
        m_colors.arrow_glyph);
    canvas.fill_triangles({ { dc.x - aw, dc.y - ah / 2 }, { dc.x, dc.y + ah / 2 }, { dc.x + aw, dc.y - ah / 2 } },
        m_colors.arrow_glyph);
    canvas.draw_rect(box, 2, has_focus() ? m_colors.focus_border : m_colors.border);

    ResolvedTheme theme = resolved_theme();
    m_block.set(canvas, text(), theme.text_style());
    TextEffects effects;
    effects.color = theme.text_color;
    Rect text_box { 12, 0, up.x - 16, size().y };
    canvas.push_clip(canvas.transform(), text_box);
    m_block.draw(canvas, text_box, effects, HAlign::RIGHT, VAlign::CENTER);
    canvas.pop_clip();
}

} // namespace tlw
