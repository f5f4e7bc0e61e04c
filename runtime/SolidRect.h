#pragma once
// SolidRect: the control's rectangle filled with one colour.

#include "runtime/Control.h"

namespace tlw {

class SolidRect : public Control {
public:
    SolidRect();
    explicit SolidRect(std::string name, Color color = { 255, 255, 255, 255 });

    Color color() const { return m_color; }
    void set_color(Color color) { m_color = color; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    Color m_color { 255, 255, 255, 255 };
};

} // namespace tlw
