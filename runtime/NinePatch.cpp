/*
 * Draws the texture, if there is one, over the control's whole local rectangle with the stored
 * margins and tint; both constructors set the pointer policy to IGNORE.
 */
#include "runtime/NinePatch.h"

namespace tlw {

NinePatch::NinePatch()
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

NinePatch::NinePatch(std::string name, std::shared_ptr<Texture> texture, NinePatchMargins margins)
    : Control(std::move(name))
    , m_texture(std::move(texture))
    , m_margins(margins)
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void NinePatch::on_draw(Canvas& canvas)
{
    if (m_texture)
        canvas.draw_nine_patch(*m_texture, { 0, 0, size().x, size().y }, m_margins, m_tint, m_draw_center);
}

} // namespace tlw
