/*
 * Checks where RichTextLabel puts its coloured text by counting pixels of each colour in boxes of
 * a captured frame. A table comes first, with columns aligned across its rows, and the footer runs
 * flow below it. Since the glyph shapes are not known here, the tests ask whether a colour is
 * clearly present in a box or wholly absent. Boxes are in screen pixels and take their heights
 * from line_height().
 */
#include "runtime/RichTextLabel.h"

#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

constexpr Color RED { 240, 40, 40, 255 };
constexpr Color GREEN { 40, 230, 60, 255 };
constexpr Color BLUE { 60, 90, 250, 255 };

// A tolerance of 40 per channel still keeps red, green and blue well apart, while the soft edges
// of glyphs mostly fall outside it. That is why the expected counts are low.
bool near(Color c, Color want) { return std::abs(c.r - want.r) < 40 && std::abs(c.g - want.g) < 40 && std::abs(c.b - want.b) < 40; }

int count(const FrameCapture& frame, Rect box, Color want)
{
    int n = 0;
    // The box is cut to whole pixels and its right and bottom edges are left out, so boxes side by
    // side share no pixel.
    for (int y = int(box.y); y < int(box.y + box.h); ++y)
        for (int x = int(box.x); x < int(box.x + box.w); ++x)
            n += near(frame.pixel(x, y), want) ? 1 : 0;
    return n;
}

} // namespace

TEST(RichTextLabel, CellsKeepTheirColoursInTheirColumnsAndRows)
{
    AppHarness h;
    auto& label = h.screen().add<RichTextLabel>("readout");
    label.set_rect({ 100, 100, 400, 200 });
    label.set_font_size(20);
    label.set_table({ { { "WWWWWW", RED }, { "WW", GREEN } }, { { "W", BLUE }, { "WWWW", RED } } });
    h.step();
    const auto frame = h.capture();
    const float line = label.line_height();
    // The second column starts after the widest first cell: no green left of it.
    EXPECT_GT(count(frame, { 100, 100, 200, line }, RED), 30);
    EXPECT_EQ(count(frame, { 100, 100, 60, line }, GREEN), 0);
    EXPECT_GT(count(frame, { 100, 100, 300, line }, GREEN), 10);
    // Row two (its lower half: the font's ascent reaches over the row above):
    // a blue first cell, then red in the second column.
    const float lower = 100 + line + line / 2;
    EXPECT_GT(count(frame, { 100, lower, 40, line / 2 }, BLUE), 5);
    // The first cell here is a single letter, yet red must still wait for the column set by the
    // six letters in the row above.
    EXPECT_EQ(count(frame, { 100, lower, 60, line / 2 }, RED), 0);
    EXPECT_GT(count(frame, { 160, lower, 300, line / 2 }, RED), 10);
    // The plain text puts a tab between cells and ends each row, including the last, with a
    // newline.
    EXPECT_EQ(label.plain_text(), "WWWWWW\tWW\nW\tWWWW\n");
}

TEST(RichTextLabel, TheFooterFlowsBelowTheTableAndWrapsBetweenRuns)
{
    AppHarness h;
    auto& label = h.screen().add<RichTextLabel>("readout");
    label.set_rect({ 100, 100, 200, 300 });
    label.set_font_size(20);
    label.set_table({ { { "W", BLUE } } });
    // Both runs together are too wide for 200 px. The red run moves to the next line as a whole,
    // so the line with the green one holds no red at all.
    label.set_footer({ { "WWWW", GREEN }, { "WWWWWWWW", RED } });
    h.step();
    const auto frame = h.capture();
    const float line = label.line_height();
    EXPECT_GT(count(frame, { 100, 100 + line + line / 2, 200, line / 2 }, GREEN), 10) << "below the table";
    EXPECT_EQ(count(frame, { 100, 100 + line + line / 2, 200, line / 2 }, RED), 0) << "the red run did not fit";
    EXPECT_GT(count(frame, { 100, 100 + 2 * line + line / 2, 200, line / 2 }, RED), 10);
    // The label ends at x = 300, so this box begins just past its right edge.
    EXPECT_EQ(count(frame, { 300, 100, 200, 200 }, RED), 0) << "clipped to the label";
}

} // namespace tlw::test
