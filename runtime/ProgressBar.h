#pragma once
// ProgressBar: a value between a minimum and a maximum shown as a bar that
// fills from the left, over a background, with an optional border.

#include "runtime/Control.h"

namespace tlw {

class ProgressBar : public Control {
public:
    ProgressBar();
    explicit ProgressBar(std::string name);

    // The range; a maximum not above the minimum shows an empty bar.
    void set_range(double minimum, double maximum);
    // Clamped to the range.
    void set_value(double value);
    double value() const { return m_value; }
    // 0..1 of the range.
    double fraction() const;

    void set_colors(Color background, Color fill)
    {
        m_background = background;
        m_fill = fill;
    }
    void set_border(float width, Color color)
    {
        m_border_width = width;
        m_border = color;
    }

protected:
    void on_draw(Canvas& canvas) override;

private:
    double m_minimum = 0;
    double m_maximum = 1;
    double m_value = 0;
    Color m_background { 40, 40, 40, 255 };
    Color m_fill { 80, 200, 120, 255 };
    Color m_border { 255, 255, 255, 255 };
    float m_border_width = 0;
};

} // namespace tlw
