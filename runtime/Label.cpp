/*
 * Draws a string inside the control's rectangle through a text block kept between frames. The
 * setters here record effects or edit the label's own theme; on_draw then resolves the theme and
 * hands text, style, wrap width and outline to m_block before drawing it. layout() measures
 * separately from that block, so it needs an app for the fonts but no canvas.
 */
#include "runtime/Label.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/Utf8.h"

namespace tlw {

Label::Label() { set_pointer_policy(PointerPolicy::IGNORE); }

Label::Label(std::string name, std::string text)
    : Control(std::move(name))
    , m_text(std::move(text))
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void Label::set_outline(int pixels, Color color)
{
    m_effects.outline = pixels > 0 ? pixels : 0;
    m_effects.outline_color = color;
}

void Label::set_shadow(Vec2 offset, Color color)
{
    m_effects.shadow_offset = offset;
    m_effects.shadow_color = color;
}

void Label::set_font_size(int pixels)
{
    // Starts from the label's own theme when it has one, so a colour set earlier by set_text_color
    // survives a later size change.
    Theme own = theme() ? *theme() : Theme {};
    own.font_size = pixels;
    set_theme(own);
}

void Label::set_text_color(Color color)
{
    Theme own = theme() ? *theme() : Theme {};
    own.text_color = color;
    set_theme(own);
}

size_t Label::character_count() const { return decode_utf8(m_text).size(); }
TextStyle Label::text_style(const ResolvedTheme& theme) const
{
    TextStyle style = theme.text_style();
    style.line_spacing = m_line_spacing;
    return style;
}

TextLayout Label::layout() const
{
    if (!app())
        return {};
    return layout_text(app()->fonts(), m_text, text_style(resolved_theme()), wrap_width());
}

void Label::on_draw(Canvas& canvas)
{
    if (m_text.empty())
        return;
    ResolvedTheme theme = resolved_theme();
    m_block.set(canvas, m_text, text_style(theme), wrap_width(), m_effects.outline);
    TextEffects effects = m_effects;
    effects.color = theme.text_color;
    // Tested again after the draw: each push needs its pop, or the clip would stay on for whatever
    // is drawn next.
    if (m_clip_text)
        canvas.push_clip(canvas.transform(), { 0, 0, size().x, size().y });
    m_block.draw(canvas, { 0, 0, size().x, size().y }, effects, m_h_align, m_v_align, m_visible_chars);
    if (m_clip_text)
        canvas.pop_clip();
}

} // namespace tlw
