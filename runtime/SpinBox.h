#pragma once
// SpinBox: a number in a range with a step, shown with a fixed number of
// decimals and a suffix ("12 kg"), and changed with the up and down arrows at
// its right (a held arrow repeats), the mouse wheel over it, or the arrow
// keys while it has focus. `value_changed` is emitted for changes made by the
// user; set_value() changes it quietly.

#include "runtime/Control.h"
#include "runtime/Signal.h"
#include "runtime/TextBlock.h"

#include <string>

namespace tlw {

struct SpinBoxColors {
    Color background { 30, 34, 44, 255 };
    Color border { 255, 255, 255, 120 };
    Color focus_border { 255, 210, 80, 255 };
    Color arrows { 60, 90, 160, 255 };
    Color arrow_held { 40, 60, 120, 255 };
    Color arrow_glyph { 255, 255, 255, 255 };
};

class SpinBox : public Control {
public:
    SpinBox();
    explicit SpinBox(std::string name);

    void set_range(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void set_step(double step); // > 0
    double step() const { return m_step; }
    void set_value(double value) { m_value = clamped(value); }
    double value() const { return m_value; }
    void set_decimals(int decimals) { m_decimals = decimals < 0 ? 0 : decimals; }
    void set_suffix(std::string suffix) { m_suffix = std::move(suffix); }
    const std::string& suffix() const { return m_suffix; }
    // What the box shows: the value with its decimals and the suffix.
    std::string text() const;
    void set_colors(const SpinBoxColors& colors) { m_colors = colors; }

    // The arrows' area, at the right, in local coordinates.
    Rect up_arrow_rect() const;
    Rect down_arrow_rect() const;

    Signal<double> value_changed;

protected:
    bool on_gui_input(const InputEvent& event) override;
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    double clamped(double value) const;
    void step_by(int steps);

    double m_minimum = 0;
    double m_maximum = 100;
    double m_step = 1;
    double m_value = 0;
    int m_decimals = 0;
    std::string m_suffix;
    SpinBoxColors m_colors;
    int m_held = 0; // +1 the up arrow, -1 the down arrow, 0 none
    int64_t m_pointer = -2;
    double m_repeat_in = 0;
    TextBlock m_block;
};

} // namespace tlw
