/*
 * Fills the control's own rectangle with the nine-patch picture if one is set, otherwise with the
 * background colour, then draws the border over it.
 */
#include "runtime/Panel.h"

namespace tlw {

Panel::Panel() = default;

Panel::Panel(std::string name, Color background)
    : Control(std::move(name))
    , m_background(background)
{
}

void Panel::on_draw(Canvas& canvas)
{
    Rect box { 0, 0, size().x, size().y };
    if (m_picture)
        canvas.draw_nine_patch(*m_picture, box, m_margins);
    else
        canvas.fill_rect(box, m_background);
    if (m_border_width > 0)
        canvas.draw_rect(box, m_border_width, m_border);
}

} // namespace tlw
