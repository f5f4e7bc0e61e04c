// The probe gauge: positions clamp to the gauge, an empty range divides by
// its floor, and the drawn marks stand where the values say.
#include "lab/ProbeGauge.h"

#include "tests/support/AppHarness.h"
#include "tests/support/NearColor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tlw;
using namespace tlw::test;

namespace {

// The tolerance of this screen's colour checks.
constexpr int COLOUR_TOLERANCE = 24;

} // namespace

TEST(ProbeGauge, PositionsClampToTheGaugeAndAnEmptyRangeDividesByItsFloor)
{
    struct Case {
        double x;
        double lo;
        double hi;
        float at;
    } cases[] = {
        { 90, 0, 180, 243 },
        { 200, 0, 180, 486 },
        { -5, 0, 180, 0 },
        { 5, 5, 5, 0 },
        { 5.00005, 5, 5, 243 },
        { 6, 5, 5, 486 },
        { 1, 5, 2, 0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ProbeGauge::x_of(c.x, c.lo, c.hi, ProbeGauge::W), c.at, 0.01)
            << c.x << " on " << c.lo << ".." << c.hi;
    EXPECT_EQ(ProbeGauge::x_of(std::nan(""), 0, 1, ProbeGauge::W), 0);
}

TEST(ProbeGauge, AValueBeyondTheRangeFillsToTheRightEnd)
{
    AppHarness h;
    auto& root = h.app().open_screen<Control>("root");
    root.set_size({ 1920, 1080 });
    GaugeMarks marks;
    marks.value = 200;
    marks.threshold = 90;
    marks.threshold2 = 45;
    marks.has_threshold2 = true;
    marks.pass = true;
    marks.lo = 0;
    marks.hi = 180;
    root.add<ProbeGauge>(marks).set_position({ 100, 100 });
    GaugeMarks flat = marks;
    flat.lo = flat.hi = 180;
    flat.value = 180;
    flat.pass = false;
    root.add<ProbeGauge>(flat).set_position({ 100, 200 });
    h.step();
    const FrameCapture shot = h.capture();
    // The fill runs under the dot to the right end; the dot sits there.
    EXPECT_TRUE(near_color(shot.pixel(100 + 470, 100 + 11), ProbeGauge::FILL_PASS, COLOUR_TOLERANCE));
    EXPECT_TRUE(near_color(shot.pixel(100 + 484, 100 + 13), ProbeGauge::DOT_PASS, COLOUR_TOLERANCE));
    // The gold line at 90 and the dashed line at 45.
    EXPECT_TRUE(near_color(shot.pixel(100 + 243, 100 + 4), ProbeGauge::GOLD, COLOUR_TOLERANCE));
    EXPECT_TRUE(near_color(shot.pixel(100 + 121, 100 + 4), ProbeGauge::SECOND, COLOUR_TOLERANCE));
    EXPECT_FALSE(near_color(shot.pixel(100 + 121, 100 + 7), ProbeGauge::SECOND, COLOUR_TOLERANCE)) << "a gap between dashes";
    // An empty range: the value at its lower end, nothing fills, the dot is light red.
    EXPECT_TRUE(near_color(shot.pixel(100 + 300, 200 + 11), ProbeGauge::TRACK, COLOUR_TOLERANCE));
    EXPECT_TRUE(near_color(shot.pixel(100 + 2, 200 + 13), ProbeGauge::DOT_FAIL, COLOUR_TOLERANCE));
}
