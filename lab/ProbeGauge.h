#pragma once
// ProbeGauge: the replay lab's gauge of one probe metric, 486 x 26 design
// pixels: a dark track, a fill from the left to the value (green when it
// passes, dull red when not), the other phase's threshold as a dashed
// blue-grey line, the threshold the current phase waits for as a solid gold
// line, and a dot at the value. Positions run from `lo` to `hi` and are
// clamped to the gauge; an empty range counts as 0.0001 wide.

#include "runtime/Control.h"

namespace tlw {

struct GaugeMarks {
    double value = 0;
    double threshold = 0;
    double threshold2 = 0;
    bool has_threshold2 = false;
    bool pass = false;
    double lo = 0;
    double hi = 1;
};

class ProbeGauge : public Control {
public:
    static constexpr float W = 486;
    static constexpr float H = 26;
    static constexpr Color TRACK { 40, 44, 56, 255 };
    static constexpr Color FILL_PASS { 70, 190, 100, 255 };
    static constexpr Color FILL_FAIL { 150, 60, 56, 255 };
    static constexpr Color DOT_PASS { 120, 255, 150, 255 };
    static constexpr Color DOT_FAIL { 255, 130, 120, 255 };
    static constexpr Color GOLD { 255, 205, 70, 255 };
    static constexpr Color SECOND { 130, 150, 180, 255 };

    explicit ProbeGauge(GaugeMarks marks);

    const GaugeMarks& marks() const { return m_marks; }
    // Where x stands on a gauge `width` wide, in pixels from its left edge.
    static float x_of(double x, double lo, double hi, float width);

protected:
    void on_draw(Canvas& canvas) override;

private:
    GaugeMarks m_marks;
};

} // namespace tlw
