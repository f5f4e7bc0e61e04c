/*
 * Lays out rows of coloured cells in aligned columns, then a footer of coloured runs that wraps
 * below them. Drawing measures first and places afterwards, and it is clipped to the control's
 * box.
 */
#include "runtime/RichTextLabel.h"

#include "runtime/App.h"
#include "runtime/Canvas.h"
#include "runtime/TextLayout.h"

#include <algorithm>

namespace tlw {

RichTextLabel::RichTextLabel()
    : RichTextLabel("rich_text")
{
}

RichTextLabel::RichTextLabel(std::string name)
    : Control(std::move(name))
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

std::string RichTextLabel::plain_text() const
{
    // Cells are joined by tabs and each row ends in a newline; footer runs are joined as they are.
    std::string text;
    for (const auto& row : m_rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            text += (c ? "\t" : "") + row[c].text;
        text += "\n";
    }
    for (const RichRun& run : m_footer)
        text += run.text;
    return text;
}

void RichTextLabel::on_draw(Canvas& canvas)
{
    if (!app())
        return;
    Fonts& fonts = app()->fonts();
    TextStyle style = resolved_theme().text_style();
    style.size = m_font_size;
    const Rect box { 0, 0, size().x, size().y };
    canvas.push_clip(canvas.transform(), box);

    // A column is as wide as its widest cell in any row, so all rows are measured before the first
    // is drawn. Rows may differ in length.
    std::vector<float> widths;
    for (const auto& row : m_rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (widths.size() <= c)
                widths.resize(c + 1, 0);
            widths[c] = std::max(widths[c], measure_text(fonts, row[c].text, style));
        }
    float y = 0;
    for (const auto& row : m_rows) {
        float x = 0;
        for (std::size_t c = 0; c < row.size(); ++c) {
            canvas.draw_text(row[c].text, Vec2 { x, y }, style, row[c].color);
            x += widths[c] + COLUMN_GAP;
        }
        y += line_height();
    }

    float x = 0;
    for (const RichRun& run : m_footer) {
        const float width = measure_text(fonts, run.text, style);
        // Runs wrap whole: in a box of 200, a run of 60 at x = 150 moves down. One wider than the
        // box stays put at x = 0, as a new line would not help.
        if (x > 0 && x + width > box.w) {
            x = 0;
            y += line_height();
        }
        canvas.draw_text(run.text, Vec2 { x, y }, style, run.color);
        x += width;
    }
    canvas.pop_clip();
}

} // namespace tlw
