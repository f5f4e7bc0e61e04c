/*
 * Paints an answer button afresh on each draw, background first and text over it; holding the
 * button changes the background alone.
 */
#include "cardio/RudButton.h"

#include "cardio/CardioPalette.h"
#include "runtime/Button.h"
#include "runtime/Canvas.h"

namespace tlw {

RudButton::RudButton(std::string name, std::string text, int font_size)
    : BaseButton(std::move(name))
    , m_text(std::move(text))
    , m_font_size(font_size)
{
    set_focusable(false);
}

void RudButton::on_draw(Canvas& canvas)
{
    const Rect box { 0, 0, size().x, size().y };
    if (m_art) {
        const Color tint = is_held() ? cardio_palette::PRESSED_YELLOW : cardio_palette::WHITE;
        canvas.draw_nine_patch(*m_art, box, NinePatchMargins { MARGIN, MARGIN, MARGIN, MARGIN }, tint);
    } else {
        const ButtonColors plain;
        canvas.fill_rect(box, is_held() ? plain.held : plain.normal);
        canvas.draw_rect(box, plain.border_width, plain.border);
    }
    // Without a text the drawing ends at the background.
    if (m_text.empty())
        return;
    TextStyle style = resolved_theme().text_style();
    style.size = m_font_size;
    m_block.set(canvas, m_text, style, 0, 6);
    TextEffects effects;
    effects.color = cardio_palette::DARK_BROWN;
    effects.outline = 6;
    effects.outline_color = cardio_palette::WHITE;
    // The text is centred in a box 14 px shorter than the button, so its middle sits 7 px higher:
    // on a button 140 px high at 63 instead of 70.
    m_block.draw(canvas, Rect { 0, 0, box.w, box.h - TEXT_BOTTOM_ROOM }, effects, HAlign::CENTER, VAlign::CENTER);
}

} // namespace tlw
