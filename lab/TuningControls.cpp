/*
 * Lays out two sliders with captions and three buttons, and routes each change by one piece of
 * state: m_deg_lane, empty in percent mode, else the lane being tuned. setup_degrees chooses the
 * mode and fits the sliders to it. From then on a slider change refreshes the value labels, then
 * either sends the value to the sensor host and renews the hint, or calls on_resubscribe.
 */
#include "lab/TuningControls.h"

#include "platform/JsonReal.h"
#include "runtime/Button.h"
#include "runtime/Label.h"
#include "runtime/Slider.h"
#include "sensing/ActionTuning.h"
#include "sensing/SensorHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tlw {

namespace {

constexpr Color LIGHT { 230, 235, 242, 255 };

Label& caption(Control& parent, const char* name, Rect rect)
{
    auto& label = parent.add<Label>(name, "");
    label.set_rect(rect);
    label.set_font_size(22);
    label.set_text_color(LIGHT);
    label.set_align(HAlign::LEFT, VAlign::CENTER);
    return label;
}

} // namespace

TuningControls::TuningControls(SensorHost* host, ActionTuning* tuning)
    : Control("tuning_controls")
    , m_host(host)
    , m_tuning(tuning)
{
    set_rect({ 0, 830, 400, 210 });
    set_pointer_policy(PointerPolicy::PASS_THROUGH);
    Theme small;
    small.font_size = 22;
    set_theme(small);
    // Panel coordinates of the right-hand panel, less this control's top (830).
    m_plane = &add<Button>("plane_toggle", "判定：3D");
    m_plane->set_rect({ 16, 10, 140, 44 });
    m_plane->pressed.connect(lifetime(), [this] { toggle_plane(); });
    // Only created and placed here; its press is left to whoever takes it from z_check_button().
    m_z_check = &add<Button>("z_check", "z 方向健檢");
    m_z_check->set_rect({ 166, 10, 140, 44 });
    m_enter_caption = &caption(*this, "enter_caption", { 16, 62, 84, 30 });
    m_comp_caption = &caption(*this, "comp_caption", { 16, 100, 84, 30 });
    m_enter = &add<Slider>("enter_slider");
    m_comp = &add<Slider>("comp_slider");
    m_enter_value = &caption(*this, "enter_value", { 292, 64, 100, 30 });
    m_comp_value = &caption(*this, "comp_value", { 292, 102, 100, 30 });
    m_enter->value_changed.connect(lifetime(), [this](double v) { enter_changed(v); });
    m_comp->value_changed.connect(lifetime(), [this](double v) { comp_changed(v); });
    m_reset = &add<Button>("tuning_reset", "回預設");
    m_reset->set_rect({ 16, 150, 110, 44 });
    m_reset->pressed.connect(lifetime(), [this] { reset(); });
    // Comes last because it writes to the captions, sliders and value labels made above; it also
    // gives the sliders their first rects.
    setup_degrees("");
}

SliderRuler TuningControls::ruler(double lo, double hi, double value)
{
    SliderRuler ruler;
    ruler.minimum = lo;
    // At least one step wide, which also keeps the clamp's bounds in order: lo 30 and hi 32 give a
    // range of 30 to 35, and a value of 50 becomes 35.
    ruler.maximum = std::max(hi, lo + STEP);
    ruler.step = STEP;
    ruler.value = std::clamp(value, ruler.minimum, ruler.maximum);
    return ruler;
}

void TuningControls::apply_ruler(Slider& slider, double lo, double hi, double value)
{
    const SliderRuler r = ruler(lo, hi, value);
    slider.set_range(r.minimum, r.maximum);
    slider.set_step(r.step);
    slider.set_value(r.value);
}

nlohmann::json TuningControls::band_of(const std::string& lane) const
{
    // An empty object means no band, whatever the cause, so setup_degrees needs only one test to
    // choose the mode.
    if (lane.empty() || !m_tuning)
        return nlohmann::json::object();
    nlohmann::json band = ActionTuning::band(m_tuning->params_for(lane, m_host));
    return band.is_object() ? band : nlohmann::json::object();
}

void TuningControls::setup_degrees(const std::string& lane)
{
    // show_values and refresh_hint go by this name, so it is cleared before the percent branch can
    // use them and set again below once a band is found.
    m_deg_lane.clear();
    const nlohmann::json band = band_of(lane);
    if (band.empty()) {
        m_enter_caption->set_text("起");
        m_comp_caption->set_text("訖");
        for (Slider* slider : { m_enter, m_comp }) {
            slider->set_range(50, 150);
            slider->set_step(STEP);
            slider->set_value(100);
        }
        m_enter->set_rect({ 52, 60, 230, 30 });
        m_comp->set_rect({ 52, 98, 230, 30 });
        show_values();
        return;
    }
    m_deg_lane = lane;
    m_enter_caption->set_text("起式角");
    m_comp_caption->set_text("幅度");
    apply_ruler(*m_enter, json_real(band, "enter_lo", 0), json_real(band, "enter_hi", 180),
        json_real(band, "enter_def", 0));
    apply_ruler(*m_comp, json_real(band, "delta_lo", 0), json_real(band, "delta_hi", 180),
        json_real(band, "delta_def", 0));
    // The longer captions need more room: the sliders start at 100 instead of 52 but still end at
    // 282 (100 + 182 as against 52 + 230).
    m_enter->set_rect({ 100, 60, 182, 30 });
    m_comp->set_rect({ 100, 98, 182, 30 });
    show_values();
    refresh_hint();
}

// The cast drops a fraction: 47.5 reads as 47 here and on the label, while the host and the hint
// get the full value.
int TuningControls::enter_value() const { return static_cast<int>(m_enter->value()); }
int TuningControls::comp_value() const { return static_cast<int>(m_comp->value()); }
// In percent mode 120 gives 1.2. In degree mode the slider holds an angle, which would make no
// sense as a scale.
double TuningControls::enter_scale() const { return degree_mode() ? 1.0 : m_enter->value() / 100.0; }
double TuningControls::comp_scale() const { return degree_mode() ? 1.0 : m_comp->value() / 100.0; }

void TuningControls::show_values()
{
    const char* format = degree_mode() ? "%d°" : "%d%%";
    char text[32];
    std::snprintf(text, sizeof text, format, enter_value());
    m_enter_value->set_text(text);
    std::snprintf(text, sizeof text, format, comp_value());
    m_comp_value->set_text(text);
}

void TuningControls::refresh_hint()
{
    if (!degree_mode() || !on_hint)
        return;
    const nlohmann::json band = band_of(m_deg_lane);
    const int dir = static_cast<int>(json_real(band, "dir", 1));
    on_hint("▶ " + ActionTuning::hint(m_deg_lane, m_enter->value(), m_comp->value(), dir, "deg"));
}

void TuningControls::enter_changed(double value)
{
    show_values();
    if (degree_mode()) {
        if (m_host)
            m_host->set_action_param(m_deg_lane, "enter", value);
        refresh_hint();
    } else if (on_resubscribe) {
        on_resubscribe();
    }
}

void TuningControls::comp_changed(double value)
{
    show_values();
    if (degree_mode()) {
        // The second slider's value travels under the parameter name "difficulty".
        if (m_host)
            m_host->set_action_param(m_deg_lane, "difficulty", value);
        refresh_hint();
    } else if (on_resubscribe) {
        on_resubscribe();
    }
}

void TuningControls::reset()
{
    if (degree_mode()) {
        // The copy is needed: setup_degrees takes the name by reference and clears m_deg_lane
        // first, so passing the member itself would look up an empty name and drop to percent
        // mode.
        const std::string lane = m_deg_lane;
        if (m_host)
            m_host->reset_action_params(lane);
        setup_degrees(lane);
        return;
    }
    m_enter->set_value(100);
    m_comp->set_value(100);
    show_values();
    if (on_resubscribe)
        on_resubscribe();
}

void TuningControls::toggle_plane()
{
    // Flipped before the callback runs, so judge_3d() already gives the new plane while the lanes
    // are resubscribed.
    m_judge_3d = !m_judge_3d;
    m_plane->set_text(m_judge_3d ? "判定：3D" : "判定：2D");
    if (on_resubscribe)
        on_resubscribe();
}

} // namespace tlw
