#pragma once
// RichTextLabel: text in coloured pieces: a table whose cells each have
// their own colour (every column as wide as its widest cell, 12 pixels
// apart, one row per line), then a footer of coloured runs that flows on
// one line and moves a run that does not fit to the next. Drawn clipped to
// the label's rectangle, without scrolling. Lets the pointer through.

#include "runtime/Control.h"

#include <string>
#include <vector>

namespace tlw {

struct RichRun {
    std::string text;
    Color color { 255, 255, 255, 255 };
};

class RichTextLabel : public Control {
public:
    static constexpr float COLUMN_GAP = 12;

    RichTextLabel();
    explicit RichTextLabel(std::string name);

    void set_font_size(int pixels) { m_font_size = pixels; }
    int font_size() const { return m_font_size; }
    void set_table(std::vector<std::vector<RichRun>> rows) { m_rows = std::move(rows); }
    void set_footer(std::vector<RichRun> runs) { m_footer = std::move(runs); }
    const std::vector<std::vector<RichRun>>& table() const { return m_rows; }
    const std::vector<RichRun>& footer() const { return m_footer; }
    // The table and the footer as plain text: cells joined by tabs, rows by line feeds.
    std::string plain_text() const;
    float line_height() const { return float(m_font_size) + 2; }

protected:
    void on_draw(Canvas& canvas) override;

private:
    int m_font_size = 14;
    std::vector<std::vector<RichRun>> m_rows;
    std::vector<RichRun> m_footer;
};

} // namespace tlw
