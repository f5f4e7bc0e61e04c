#pragma once
// SideGlow: the orange strip the cardio overlay lays along the left or right
// edge of the screen with a mild notice: 300 design pixels wide, the full
// height, the colour at alpha 0.95 on the outer edge fading to nothing
// inwards. Drawn as one canvas gradient; the pointer passes through.

#include "cardio/CardioPalette.h"
#include "runtime/Control.h"

namespace tlw {

class SideGlow : public Control {
public:
    enum class Side { LEFT, RIGHT };
    static constexpr float WIDTH = 300;
    static constexpr Color COLOR = rgbf(1.0, 0.698, 0.188, 0.95);

    explicit SideGlow(Side side);

    Side side() const { return m_side; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    Side m_side;
};

} // namespace tlw
