#pragma once
// TuningControls: the judge tuning at the bottom of the action lab's right
// panel. Percent mode (captions 起/訖, 50 to 150 %) scales every lane's entry
// and completion by resubscribing them; degree mode (起式角/幅度, the tuning
// band of ActionTuning) sends the "_v3" judge's entry angle and travel to the
// core at once. "回預設" goes back to the defaults; the plane toggle flips
// 3D/2D judging and resubscribes. The lanes themselves belong to the screen,
// which resubscribes them when asked (on_resubscribe) and shows the tuning
// sentence (on_hint).

#include "runtime/Control.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace tlw {

class ActionTuning;
class Button;
class Label;
class SensorHost;
class Slider;

struct SliderRuler {
    double minimum = 0;
    double maximum = 0;
    double step = 5;
    double value = 0;
};

class TuningControls : public Control {
public:
    static constexpr double STEP = 5;

    TuningControls(SensorHost* host, ActionTuning* tuning);

    // After each choice: degree mode on `lane` when it has a tuning band, else percent mode.
    void setup_degrees(const std::string& lane);
    void reset();
    void toggle_plane();

    bool degree_mode() const { return !m_deg_lane.empty(); }
    const std::string& deg_lane() const { return m_deg_lane; }
    bool judge_3d() const { return m_judge_3d; }
    int enter_value() const;
    int comp_value() const;
    // The scales of a lab subscription: the sliders / 100 in percent mode, 1.0 in degree mode.
    double enter_scale() const;
    double comp_scale() const;

    Slider& enter_slider() { return *m_enter; }
    Slider& comp_slider() { return *m_comp; }
    Button& plane_button() { return *m_plane; }
    Button& reset_button() { return *m_reset; }
    Button& z_check_button() { return *m_z_check; }
    const Label& enter_value_label() const { return *m_enter_value; }
    const Label& comp_value_label() const { return *m_comp_value; }

    // The slider range of a band: [lo, max(hi, lo + 5)] in steps of 5, the value clamped into it.
    static SliderRuler ruler(double lo, double hi, double value);

    std::function<void()> on_resubscribe;
    std::function<void(const std::string&)> on_hint;

private:
    void apply_ruler(Slider& slider, double lo, double hi, double value);
    void enter_changed(double value);
    void comp_changed(double value);
    void show_values();
    void refresh_hint();
    nlohmann::json band_of(const std::string& lane) const;

    SensorHost* m_host;
    ActionTuning* m_tuning;
    std::string m_deg_lane;
    bool m_judge_3d = true;
    Label* m_enter_caption = nullptr;
    Label* m_comp_caption = nullptr;
    Label* m_enter_value = nullptr;
    Label* m_comp_value = nullptr;
    Slider* m_enter = nullptr;
    Slider* m_comp = nullptr;
    Button* m_plane = nullptr;
    Button* m_reset = nullptr;
    Button* m_z_check = nullptr;
};

} // namespace tlw
