/*
 * Drives a Slider with mouse and keys through the app harness and compares the reported values
 * with the expected steps. SliderStage fixes the geometry, records each value_changed report and
 * turns a step number into a screen point, so the tests can speak in steps instead of pixels. The
 * last test needs no app and sets values directly on a bare Slider.
 */
#include "runtime/App.h"
#include "runtime/Slider.h"
#include "tests/support/AppHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tlw::test {

namespace {

// A slider of 0..10 in steps of 1 whose grabber runs 380 px: 38 px a step.
struct SliderStage {
    AppHarness h;
    Slider& slider = h.screen().add<Slider>("volume");
    std::vector<double> reported;
    SliderStage(Orientation orientation = Orientation::HORIZONTAL)
    {
        slider.set_orientation(orientation);
        // The long side is 420 px: 20 px kept at each end leave the 380 px run, and 380 / 10 steps
        // = 38.
        slider.set_rect(orientation == Orientation::HORIZONTAL ? Rect { 100, 100, 420, 48 } : Rect { 100, 100, 48, 420 });
        slider.set_range(0, 10);
        slider.set_step(1);
        slider.value_changed.connect([this](double v) { reported.push_back(v); });
    }
    // The point of a value along the track (which may lie outside it).
    Vec2 at(double steps) const
    {
        // Step 2.4 lies 20 + 38 * 2.4 = 111.2 px along, so x = 211.2 when horizontal; when
        // vertical y = 520 - 111.2 = 408.8, since the minimum is at the bottom.
        float along = 20 + 38 * float(steps);
        return slider.orientation() == Orientation::HORIZONTAL ? Vec2 { 100 + along, 124 } : Vec2 { 124, 520 - along };
    }
};

} // namespace

TEST(Slider, ADragReportsTheSteppedValues)
{
    for (auto orientation : { Orientation::HORIZONTAL, Orientation::VERTICAL }) {
        SliderStage s(orientation);
        const char* what = orientation == Orientation::HORIZONTAL ? "horizontal" : "vertical";
        s.h.press(s.at(0.2)); // still 0: no report
        s.h.move_mouse(s.at(2.4));
        s.h.move_mouse(s.at(2.45)); // the same step: no report
        s.h.move_mouse(s.at(2.6));
        s.h.move_mouse(s.at(14)); // beyond the end, outside the control
        s.h.move_mouse(s.at(-3));
        s.h.release(s.at(-3));
        s.h.move_mouse(s.at(7)); // released: no longer dragging
        // 2.4 rounds to 2, 2.6 to 3, and 14 and -3 are clamped to 10 and 0.
        EXPECT_EQ(s.reported, (std::vector<double> { 2, 3, 10, 0 })) << what;
        EXPECT_EQ(s.slider.value(), 0) << what;
        EXPECT_FALSE(s.slider.is_dragging()) << what;
    }
}

TEST(Slider, AClickOnTheTrackJumpsThereAndKeysStepWhileFocused)
{
    SliderStage s;
    s.h.click(s.at(6.9));
    EXPECT_EQ(s.slider.value(), 7);
    EXPECT_TRUE(s.slider.has_focus());
    s.h.key(SDLK_RIGHT);
    s.h.key(SDLK_RIGHT);
    s.h.key(SDLK_LEFT);
    s.h.key(SDLK_END);
    s.h.key(SDLK_RIGHT); // at the end already
    EXPECT_EQ(s.reported, (std::vector<double> { 7, 8, 9, 8, 10 }));
}

TEST(Slider, ValuesSnapToStepsFromTheMinimumAndStayInRange)
{
    struct Case {
        double minimum, maximum, step, set, expected;
    };
    // Steps count from the minimum: in 5..50 by 10, 19 is 1.4 steps up, so it snaps to 5 + 10 =
    // 15. In 0..10 by 3 the top reachable value is 9. A step of 0 turns snapping off, and an
    // inverted range gives its minimum.
    const Case cases[] = {
        { 0, 10, 1, 4.4, 4 }, { 0, 10, 1, 4.6, 5 }, { 5, 50, 10, 19, 15 }, { 0, 10, 3, 10, 9 },
        { 0, 10, 0, 4.25, 4.25 }, { 0, 10, 1, -5, 0 }, { 0, 10, 1, 99, 10 }, { 2, 1, 1, 7, 2 },
    };
    for (auto c : cases) {
        Slider slider;
        slider.set_range(c.minimum, c.maximum);
        slider.set_step(c.step);
        slider.set_value(c.set);
        EXPECT_DOUBLE_EQ(slider.value(), c.expected) << c.minimum << ".." << c.maximum << " step " << c.step << " set " << c.set;
    }
}

} // namespace tlw::test
