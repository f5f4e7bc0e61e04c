#pragma once
// Slider: a value in a range picked by dragging a grabber along a track,
// horizontal (minimum at the left) or vertical (minimum at the bottom). A
// press anywhere on the track moves the grabber there and the drag follows
// the pointer, also outside the control; with a step the value snaps to
// minimum + k * step. While focused, the arrow keys move it one step (a
// hundredth of the range without a step), Home and End to the ends.
// `value_changed` is emitted for changes made by the user, once per new
// value; set_value() changes it quietly.

#include "runtime/Control.h"
#include "runtime/Signal.h"

namespace tlw {

enum class Orientation { HORIZONTAL, VERTICAL };

struct SliderColors {
    Color track { 70, 70, 80, 255 };
    Color fill { 80, 170, 240, 255 };
    Color grabber { 240, 240, 240, 255 };
    Color focus_ring { 255, 210, 80, 255 };
    float track_thickness = 10; // design pixels
    float grabber_radius = 20;
};

class Slider : public Control {
public:
    Slider();
    explicit Slider(std::string name, Orientation orientation = Orientation::HORIZONTAL);

    Orientation orientation() const { return m_orientation; }
    void set_orientation(Orientation orientation) { m_orientation = orientation; }
    // A maximum below the minimum is taken as equal to it.
    void set_range(double minimum, double maximum);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    // 0 for a continuous value.
    void set_step(double step);
    double step() const { return m_step; }
    // Snapped and clamped; no signal.
    void set_value(double value) { m_value = snapped(value); }
    double value() const { return m_value; }
    double fraction() const; // 0..1 along the range

    const SliderColors& colors() const { return m_colors; }
    void set_colors(const SliderColors& colors) { m_colors = colors; }
    bool is_dragging() const { return m_pointer != NO_POINTER; }

    Signal<double> value_changed;

protected:
    bool on_gui_input(const InputEvent& event) override;
    void on_draw(Canvas& canvas) override;

private:
    static constexpr int64_t NO_POINTER = -2;

    double snapped(double value) const;
    double value_at(Vec2 global_point) const;
    void change_to(double value);
    // The grabber's centre runs along this segment, in local coordinates.
    void track_ends(Vec2& from, Vec2& to) const;

    Orientation m_orientation;
    double m_minimum = 0;
    double m_maximum = 100;
    double m_step = 1;
    double m_value = 0;
    SliderColors m_colors;
    int64_t m_pointer = NO_POINTER; // the mouse (-1) or finger dragging it
};

} // namespace tlw
