/*
 * Paints the whole control with one fill in local coordinates; both constructors set the IGNORE
 * pointer policy, so they behave alike.
 */
#include "runtime/SolidRect.h"

#include "runtime/Canvas.h"

namespace tlw {

SolidRect::SolidRect()
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

SolidRect::SolidRect(std::string name, Color color)
    : Control(std::move(name))
    , m_color(color)
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void SolidRect::on_draw(Canvas& canvas) { canvas.fill_rect({ 0, 0, size().x, size().y }, m_color); }

} // namespace tlw
