/*
 * Builds a fixed set of labels, bars, marks and sliders once, then keeps pointers to the parts
 * that later change. The sliders write the thresholds through their value_changed handlers, and
 * update() reads those thresholds on its next call to size and colour the bars and to switch the
 * grip state. That state is carried from call to call, because the threshold that applies depends
 * on whether the grip was already on.
 */
#include "lab/GripPanel.h"

#include "runtime/Label.h"
#include "runtime/Slider.h"
#include "runtime/SolidRect.h"

#include <algorithm>
#include <cstdio>

namespace tlw {

namespace {

constexpr Color PANEL { 24, 28, 38, 235 };
constexpr Color TRACK { 60, 66, 80, 255 };
constexpr Color WHITE { 255, 255, 255, 255 };

Label& line(Node& parent, const char* name, const std::string& text, Rect rect, int size, Color color)
{
    auto& label = parent.add<Label>(name, text);
    label.set_rect(rect);
    label.set_font_size(size);
    label.set_text_color(color);
    label.set_pointer_policy(PointerPolicy::IGNORE);
    return label;
}

SolidRect& strip(Node& parent, const char* name, Rect rect, Color color)
{
    auto& shape = parent.add<SolidRect>(name, color);
    shape.set_rect(rect);
    shape.set_pointer_policy(PointerPolicy::IGNORE);
    return shape;
}

} // namespace

GripPanel::GripPanel()
    : RoundedPanel("grip_panel", PANEL, 14.0f)
{
    set_rect(RECT);
    hide();
    line(*this, "title", "抓握檢測（wire）", { 16, 8, 348, 34 }, 24, WHITE);
    const char* hands[] = { "左手", "右手" };
    for (int hand = 0; hand < 2; ++hand) {
        const float y = ROW_Y[hand];
        line(*this, hand == 0 ? "left_caption" : "right_caption", hands[hand], { 16, y - 4, 60, 30 }, 22, WHITE);
        strip(*this, "track", { TRACK_X, y, TRACK_WIDTH, TRACK_HEIGHT }, TRACK);
        m_bars[hand] = &strip(*this, hand == 0 ? "left_bar" : "right_bar", { TRACK_X, y, 0, TRACK_HEIGHT }, ORANGE);
        // The marks are centred on their threshold: 80 + 240 * 0.55 = 212, so the 2-pixel enter
        // mark starts at 211; release gives 80 + 240 * 0.35 = 164 and starts at 163.
        const float enter_x = TRACK_X + TRACK_WIDTH * static_cast<float>(ENTER_AT_START);
        const float release_x = TRACK_X + TRACK_WIDTH * static_cast<float>(RELEASE_AT_START);
        m_enter_marks[hand] = &strip(*this, "enter_mark", { enter_x - 1, y - 3, 2, TRACK_HEIGHT + 6 }, YELLOW);
        m_release_marks[hand] = &strip(*this, "release_mark", { release_x - 1, y - 3, 2, TRACK_HEIGHT + 6 }, BLUE);
    }
    m_values = &line(*this, "grip_values", "", { 16, 116, 348, 28 }, 20, WHITE);
    m_state = &line(*this, "grip_state", "狀態：張開 ○", { 16, 144, 348, 28 }, 22, GREY);
    m_enter = &add_slider("enter_slider", "進", 180, 10, 95, ENTER_AT_START * 100);
    // The slider works in hundredths, so 55 becomes 0.55. add_slider has already set the start
    // value before this handler is connected, which is why m_grip_enter gets its first value from
    // its own initialiser.
    m_enter->value_changed.connect(lifetime(), [this](double value) { m_grip_enter = value / 100.0; });
    m_release = &add_slider("release_slider", "放", 214, 5, 90, RELEASE_AT_START * 100);
    m_release->value_changed.connect(lifetime(), [this](double value) { m_grip_release = value / 100.0; });
}

Slider& GripPanel::add_slider(const char* name, const char* caption, float y, double low, double high, double start)
{
    line(*this, "slider_caption", caption, { 16, y, 40, 30 }, 22, WHITE);
    auto& slider = add<Slider>(name);
    slider.set_rect({ 56, y, 308, 28 });
    slider.set_range(low, high);
    slider.set_step(1);
    slider.set_value(start);
    return slider;
}

void GripPanel::update(Vec2 grip, bool external_mode)
{
    // Exactly zero for both hands counts as no reading. The early return leaves m_grip_on
    // untouched, so the state carries on from its last value when the panel shows again.
    const bool reported = grip.x != 0.0f || grip.y != 0.0f;
    if (!reported && !external_mode) {
        hide();
        return;
    }
    show();
    // Compared at the reading's own (float) precision, so that a reading
    // shown as 0.55 is not above a threshold of 0.55.
    const float enter = static_cast<float>(m_grip_enter);
    const float release = static_cast<float>(m_grip_release);
    const float values[] = { grip.x, grip.y };
    for (int hand = 0; hand < 2; ++hand) {
        Rect rect = m_bars[hand]->rect();
        // Clamped so that a reading of 1.3 fills the 240-pixel track and does not run past it. The
        // colour test below uses the unclamped reading.
        rect.w = TRACK_WIDTH * std::clamp(values[hand], 0.0f, 1.0f);
        m_bars[hand]->set_rect(rect);
        m_bars[hand]->set_color(values[hand] > enter ? GREEN : ORANGE);
    }
    const float larger = std::max(grip.x, grip.y);
    // Hysteresis: with 0.55 and 0.35, a reading of 0.56 turns the state on, 0.40 keeps it on and
    // 0.35 turns it off; from off, 0.40 leaves it off.
    m_grip_on = m_grip_on ? larger > release : larger > enter;
    char text[96];
    std::snprintf(text, sizeof text, "L %.2f   R %.2f    門檻 進%.2f/放%.2f", grip.x, grip.y, m_grip_enter,
        m_grip_release);
    m_values->set_text(text);
    m_state->set_text(m_grip_on ? "狀態：抓握中 ●" : "狀態：張開 ○");
    m_state->set_text_color(m_grip_on ? GREEN : GREY);
}

} // namespace tlw
