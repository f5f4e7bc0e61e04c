/*
 * Places a glow strip on its side of the screen and paints it as one horizontal gradient.
 */
#include "cardio/SideGlow.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"

namespace tlw {

SideGlow::SideGlow(Side side)
    : Control(side == Side::LEFT ? "glow_left" : "glow_right")
    , m_side(side)
{
    const float x = side == Side::LEFT ? 0.0f : float(App::DESIGN_WIDTH) - WIDTH;
    set_rect({ x, 0, WIDTH, float(App::DESIGN_HEIGHT) });
    set_pointer_policy(PointerPolicy::IGNORE);
}

void SideGlow::on_draw(Canvas& canvas)
{
    // The same colour at alpha 0, so that along the strip the opacity changes and the hue does
    // not.
    const Color clear = COLOR.with_alpha(0);
    const Rect strip { 0, 0, size().x, size().y };
    if (m_side == Side::LEFT)
        canvas.fill_gradient(strip, COLOR, clear, GradientAxis::HORIZONTAL);
    else
        canvas.fill_gradient(strip, clear, COLOR, GradientAxis::HORIZONTAL);
}

} // namespace tlw
