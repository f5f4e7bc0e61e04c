/*
 * Works out picture and tint at each draw from the held state and the pointer's position, so no
 * change of state has to be stored here. A held button without a pressed picture shows the normal
 * one, even if it has a hover picture.
 */
#include "shell/IconButton.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"

#include <cmath>

namespace tlw {

IconButton::IconButton(std::string name)
    : BaseButton(std::move(name))
{
}

Color IconButton::current_tint() const
{
    if (!is_held())
        return m_base_tint;
    auto dim = [](uint8_t c) { return static_cast<uint8_t>(std::lround(c * HELD_DIM)); };
    // The base tint's own alpha is dropped here; a channel of 200 becomes 170.
    return { dim(m_base_tint.r), dim(m_base_tint.g), dim(m_base_tint.b), 255 };
}

bool IconButton::is_hovered() const
{
    App* tree = app();
    return tree && is_visible_in_tree() && has_point(tree->mouse_position());
}

const Texture* IconButton::current_texture() const
{
    if (is_held() && m_pressed)
        return m_pressed.get();
    if (!is_held() && m_hover && is_hovered())
        return m_hover.get();
    return m_normal.get();
}

void IconButton::on_draw(Canvas& canvas)
{
    if (const Texture* texture = current_texture())
        canvas.draw_texture(*texture, { 0, 0, size().x, size().y }, current_tint());
}

} // namespace tlw
