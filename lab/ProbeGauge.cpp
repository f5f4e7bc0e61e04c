/*
 * Draws a horizontal gauge from the marks given at construction. The bar, both threshold marks and
 * the dot go through one value-to-pixel mapping, so they stay comparable; later shapes cover
 * earlier ones, leaving the dot on top.
 */
#include "lab/ProbeGauge.h"

#include "runtime/Canvas.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

constexpr float TRACK_Y = 9;
constexpr float TRACK_H = 8;
constexpr float DASH = 3;
constexpr float DASH_EVERY = 6;
constexpr float DOT_Y = 13;
constexpr float DOT_R = 5;

} // namespace

ProbeGauge::ProbeGauge(GaugeMarks marks)
    : Control("gauge")
    , m_marks(marks)
{
    set_size({ W, H });
    set_pointer_policy(PointerPolicy::IGNORE);
}

float ProbeGauge::x_of(double x, double lo, double hi, float width)
{
    // The minimum span avoids dividing by zero when lo equals hi. With lo 0, hi 2 and width 200, x
    // = 0.5 lands at 50; a non-finite x goes to the left edge.
    const double span = std::max(hi - lo, 0.0001);
    const double share = std::isfinite(x) ? std::clamp((x - lo) / span, 0.0, 1.0) : 0.0;
    return float(share) * width;
}

void ProbeGauge::on_draw(Canvas& canvas)
{
    const float w = size().x;
    const GaugeMarks& g = m_marks;
    canvas.fill_rect({ 0, TRACK_Y, w, TRACK_H }, TRACK);
    const float at = x_of(g.value, g.lo, g.hi, w);
    canvas.fill_rect({ 0, TRACK_Y, at, TRACK_H }, g.pass ? FILL_PASS : FILL_FAIL);
    if (g.has_threshold2) {
        const float x = x_of(g.threshold2, g.lo, g.hi, w);
        // Dashes start at 3, 9, 15 and 21; the min keeps the last from passing 24.
        for (float y = 3; y < 24; y += DASH_EVERY)
            canvas.fill_rect({ x - 1, y, 2, std::min(DASH, 24 - y) }, SECOND);
    }
    const float line = x_of(g.threshold, g.lo, g.hi, w);
    canvas.fill_rect({ line - 1, 2, 2, 22 }, GOLD);
    canvas.fill_circle({ at, DOT_Y }, DOT_R, g.pass ? DOT_PASS : DOT_FAIL);
}

} // namespace tlw
