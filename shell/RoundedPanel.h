#pragma once
// RoundedPanel: the control's rectangle filled with one colour, with rounded
// corners of `radius` design pixels (clamped to half the shorter side), and
// an optional border of its own colour drawn inside the outline.

#include "runtime/Control.h"

#include <vector>

namespace tlw {

class RoundedPanel : public Control {
public:
    explicit RoundedPanel(std::string name, Color color = { 255, 255, 255, 255 }, float radius = 24.0f);

    void set_color(Color color) { m_color = color; }
    Color color() const { return m_color; }
    void set_radius(float radius) { m_radius = radius; }
    // A border `width` pixels wide inside the outline; 0 draws none.
    void set_border(float width, Color color)
    {
        m_border_width = width;
        m_border_color = color;
    }
    float border_width() const { return m_border_width; }
    Color border_color() const { return m_border_color; }

    // The outline of a rounded rectangle, clockwise, for drawing it elsewhere too.
    static std::vector<Vec2> outline(const Rect& rect, float radius);

protected:
    void on_draw(Canvas& canvas) override;

private:
    Color m_color;
    float m_radius;
    float m_border_width = 0.0f;
    Color m_border_color { 0, 0, 0, 0 };
};

} // namespace tlw
