/*
 * Draws a filled box, an optional border and then the label, clipped to the box. State is read at
 * draw time, so changes need no extra call.
 */
#include "runtime/Button.h"

#include "runtime/Canvas.h"

namespace tlw {

Button::Button() = default;

Button::Button(std::string name, std::string text)
    : BaseButton(std::move(name))
    , m_text(std::move(text))
{
}

void Button::on_draw(Canvas& canvas)
{
    Rect box { 0, 0, size().x, size().y };
    // Disabled is tested first, so it wins over a pressed-in look.
    Color fill = is_disabled() ? m_colors.disabled : looks_down() ? m_colors.held : m_colors.normal;
    canvas.fill_rect(box, fill);
    if (m_colors.border_width > 0)
        canvas.draw_rect(box, m_colors.border_width, m_colors.border);
    if (m_text.empty())
        return;
    ResolvedTheme theme = resolved_theme();
    m_block.set(canvas, m_text, theme.text_style());
    TextEffects effects;
    effects.color = theme.text_color;
    if (is_disabled())
        effects.color.a = static_cast<uint8_t>(effects.color.a / 2);
    // The clip keeps long text inside the box and must be popped before returning.
    canvas.push_clip(canvas.transform(), box);
    m_block.draw(canvas, box, effects, HAlign::CENTER, VAlign::CENTER);
    canvas.pop_clip();
}

} // namespace tlw
