#pragma once
// GripPanel: the action lab's grip readout (a dark rounded panel, 380x250 at
// (16, 700) of the screen, hidden at start). Two rows, left and right hand,
// each a 240-pixel track with a bar as wide as 240 x the hand's grip (0 to 1)
// and two 2-pixel marks placed when the panel is built, yellow at the enter
// threshold (0.55) and blue at the release threshold (0.35); below them the
// value line, the grip state and two threshold sliders ("進" 10..95 and "放"
// 5..90, in hundredths). The marks stay where they were built when the
// sliders move.
//
// update() runs once a frame: the panel shows while a grip is reported or the
// screen takes an external provider's data, and only then do the bars and the
// grip state change. The state turns on above the enter threshold and stays on
// while the larger hand stays above the release threshold; a bar is green
// while its own hand is above the enter threshold, orange otherwise.

#include "runtime/Geometry.h"
#include "shell/RoundedPanel.h"

#include <array>

namespace tlw {

class Label;
class Slider;
class SolidRect;

class GripPanel : public RoundedPanel {
public:
    static constexpr Rect RECT { 16, 700, 380, 250 };
    static constexpr float TRACK_X = 80;
    static constexpr float TRACK_WIDTH = 240;
    static constexpr float TRACK_HEIGHT = 22;
    static constexpr std::array<float, 2> ROW_Y { 52, 86 };
    static constexpr double ENTER_AT_START = 0.55;
    static constexpr double RELEASE_AT_START = 0.35;
    static constexpr Color GREEN { 80, 220, 100, 255 };
    static constexpr Color ORANGE { 255, 150, 40, 255 };
    static constexpr Color YELLOW { 255, 221, 51, 255 };
    static constexpr Color BLUE { 70, 140, 255, 255 };
    static constexpr Color GREY { 150, 150, 150, 255 };

    GripPanel();

    // One frame: the grip reading (x left, y right) and whether the screen
    // is in external-provider mode.
    void update(Vec2 grip, bool external_mode);

    bool grip_on() const { return m_grip_on; }
    double grip_enter() const { return m_grip_enter; }
    double grip_release() const { return m_grip_release; }
    Slider& enter_slider() { return *m_enter; }
    Slider& release_slider() { return *m_release; }
    const Label& value_line() const { return *m_values; }
    const Label& state_line() const { return *m_state; }
    // Hand 0 left, 1 right.
    const SolidRect& bar(int hand) const { return *m_bars[hand]; }
    const SolidRect& enter_mark(int hand) const { return *m_enter_marks[hand]; }
    const SolidRect& release_mark(int hand) const { return *m_release_marks[hand]; }

private:
    Slider& add_slider(const char* name, const char* caption, float y, double low, double high, double start);

    double m_grip_enter = ENTER_AT_START;
    double m_grip_release = RELEASE_AT_START;
    bool m_grip_on = false;
    std::array<SolidRect*, 2> m_bars {};
    std::array<SolidRect*, 2> m_enter_marks {};
    std::array<SolidRect*, 2> m_release_marks {};
    Label* m_values = nullptr;
    Label* m_state = nullptr;
    Slider* m_enter = nullptr;
    Slider* m_release = nullptr;
};

} // namespace tlw
