#pragma once
// Label: text inside the control's rectangle, in the theme's font, size and
// colour (Node::set_theme on the label or any node above it). It wraps at its
// width when asked, aligns horizontally and vertically, draws an optional
// outline and shadow, and clips the text to its rectangle when asked. The
// text is laid out and rendered again only when it, the theme or the width
// changes. A visible-character count shows only the first N characters (code
// points) without a new layout, for text that types itself out.

#include "runtime/Control.h"
#include "runtime/TextBlock.h"

#include <string>

namespace tlw {

class Label : public Control {
public:
    Label();
    explicit Label(std::string name, std::string text = {});

    const std::string& text() const { return m_text; }
    void set_text(std::string text) { m_text = std::move(text); }

    void set_wrap(bool wrap) { m_wrap = wrap; }
    bool wraps() const { return m_wrap; }
    void set_align(HAlign h, VAlign v = VAlign::TOP)
    {
        m_h_align = h;
        m_v_align = v;
    }
    HAlign h_align() const { return m_h_align; }
    VAlign v_align() const { return m_v_align; }
    void set_outline(int pixels, Color color = { 0, 0, 0, 255 });
    void set_shadow(Vec2 offset, Color color = { 0, 0, 0, 160 });
    // Only the first `count` characters (code points) are drawn; < 0 all.
    void set_visible_characters(int count) { m_visible_chars = count; }
    int visible_characters() const { return m_visible_chars; }
    // Code points of the text.
    size_t character_count() const;
    // How many times the drawn text has been laid out.
    size_t layouts_made() const { return m_block.layouts_made(); }
    // Text beyond the rectangle is cut off.
    void set_clip_text(bool clip) { m_clip_text = clip; }

    // Shortcuts that set this label's own theme fields.
    void set_font_size(int pixels);
    void set_text_color(Color color);
    // Extra pixels from one line to the next (negative: closer).
    void set_line_spacing(int pixels) { m_line_spacing = pixels; }
    int line_spacing() const { return m_line_spacing; }

    // The laid-out text as it would be drawn now (measured in every display mode).
    TextLayout layout() const;
    Vec2 text_size() const { return layout().size; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    float wrap_width() const { return m_wrap ? size().x : 0.f; }
    TextStyle text_style(const ResolvedTheme& theme) const;

    std::string m_text;
    bool m_wrap = false;
    int m_line_spacing = 0;
    HAlign m_h_align = HAlign::LEFT;
    VAlign m_v_align = VAlign::TOP;
    TextEffects m_effects;
    bool m_clip_text = false;
    int m_visible_chars = -1;
    TextBlock m_block;
};

} // namespace tlw
