/*
 * Chooses a picture from the button's state and stretches it over the button's rectangle.
 */
#include "runtime/ImageButton.h"

#include "runtime/Canvas.h"

namespace tlw {

ImageButton::ImageButton() = default;

ImageButton::ImageButton(std::string name, std::shared_ptr<Texture> normal)
    : BaseButton(std::move(name))
    , m_normal(std::move(normal))
{
}

const Texture* ImageButton::current_texture() const
{
    if (is_disabled() && m_disabled)
        return m_disabled.get();
    // A held button without a pressed picture falls through to the normal one, which may itself be
    // null.
    if (!is_disabled() && is_held() && m_pressed)
        return m_pressed.get();
    return m_normal.get();
}

void ImageButton::on_draw(Canvas& canvas)
{
    const Texture* texture = current_texture();
    if (!texture)
        return;
    Color tint { 255, 255, 255, 255 };
    if (is_disabled() && !m_disabled)
        tint = { 128, 128, 128, 200 };
    canvas.draw_texture(*texture, { 0, 0, size().x, size().y }, tint);
}

} // namespace tlw
