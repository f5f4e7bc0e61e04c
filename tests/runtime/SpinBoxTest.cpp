/*
 * Operates a SpinBox on a harness screen through its arrows, the wheel and the keys, and checks
 * the values it reports and the text it shows. The second test holds an arrow down and moves the
 * frame clock to see when repeating begins and ends.
 */
#include "runtime/App.h"
#include "runtime/SpinBox.h"
#include "tests/support/AppHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tlw::test {

TEST(SpinBox, ArrowsWheelAndKeysStepInsideTheRange)
{
    AppHarness h;
    auto& spin = h.screen().add<SpinBox>("reps");
    spin.set_rect({ 200, 200, 240, 64 });
    spin.set_range(0, 1);
    spin.set_step(0.25);
    spin.set_decimals(2);
    spin.set_suffix(" kg");
    spin.set_value(0.5);
    std::vector<double> reported;
    spin.value_changed.connect([&](double v) { reported.push_back(v); });
    EXPECT_EQ(spin.text(), "0.50 kg");

    Rect up = spin.up_arrow_rect(), down = spin.down_arrow_rect();
    // The arrow rectangles are relative to the control, so its position is added to get a point on
    // the screen.
    Vec2 up_at = Vec2 { 200, 200 } + up.center(), down_at = Vec2 { 200, 200 } + down.center();
    h.click(up_at);
    h.click(up_at);
    h.click(up_at); // at the maximum already
    h.click(down_at);
    // The point lies inside the box, which covers x 200..440 and y 200..264; a negative y delta
    // steps down.
    InputEvent wheel = InputEvent::mouse(InputType::MOUSE_WHEEL, { 260, 230 }, MouseButton::NONE);
    wheel.delta = { 0, -1 };
    h.inject(wheel);
    h.step();
    EXPECT_TRUE(spin.has_focus());
    h.key(SDLK_DOWN);
    h.key(SDLK_DOWN);
    h.key(SDLK_DOWN); // at the minimum already
    // From 0.5: two clicks up give 0.75 and 1, the third is not reported; then one click down, one
    // wheel notch and two keys go down by 0.25 to 0.
    EXPECT_EQ(reported, (std::vector<double> { 0.75, 1, 0.75, 0.5, 0.25, 0 }));
    EXPECT_EQ(spin.text(), "0.00 kg");
}

TEST(SpinBox, AHeldArrowRepeats)
{
    AppHarness h;
    auto& spin = h.screen().add<SpinBox>("reps");
    spin.set_rect({ 200, 200, 240, 64 });
    spin.set_range(0, 100);
    Vec2 up_at = Vec2 { 200, 200 } + spin.up_arrow_rect().center();
    h.press(up_at);
    EXPECT_EQ(spin.value(), 1);
    h.advance(0.3);
    EXPECT_EQ(spin.value(), 1) << "no repeat before the delay";
    // Now 0.8 s after the press: the delay is over and several repeats have followed the first
    // step.
    h.advance(0.5);
    EXPECT_GT(spin.value(), 3);
    h.release(up_at);
    double held = spin.value();
    h.advance(1);
    EXPECT_EQ(spin.value(), held);
}

} // namespace tlw::test
