/*
 * Puts blocks of fixed size into a grid, a row and a column and compares the positions and the
 * container sizes with worked numbers. Positions are read after a harness step or capture, which
 * gives the containers their layout pass.
 */
#include "runtime/App.h"
#include "runtime/GridContainer.h"
#include "runtime/HBox.h"
#include "runtime/SolidRect.h"
#include "runtime/VBox.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace tlw::test {

namespace {

SolidRect& block(Node& parent, const char* name, Vec2 size)
{
    auto& r = parent.add<SolidRect>(name);
    r.set_size(size);
    return r;
}

} // namespace

TEST(GridContainer, CellsTakeTheWidestColumnAndTallestRowWithGaps)
{
    AppHarness h;
    auto& grid = h.screen().add<GridContainer>("grid", 3);
    grid.set_gaps(10, 5);
    block(grid, "a", { 100, 40 });
    block(grid, "b", { 50, 60 });
    block(grid, "c", { 80, 20 });
    block(grid, "d", { 120, 30 });
    // A hidden child takes no cell, so e moves up into the second column and 500 by 500 widens
    // nothing.
    auto& hidden = block(grid, "hidden", { 500, 500 });
    hidden.hide();
    block(grid, "e", { 10, 10 });
    h.step();
    struct Case {
        const char* name;
        Vec2 at;
    };
    // Columns are 120, 50 and 80 wide, rows 60 and 30 high. With the gaps, columns start at 0, 130
    // and 190 and the second row at 65; the whole is 270 by 95.
    const Case cases[] = { { "a", { 0, 0 } }, { "b", { 130, 0 } }, { "c", { 190, 0 } }, { "d", { 0, 65 } },
        { "e", { 130, 65 } } };
    for (auto c : cases)
        EXPECT_EQ(h.find(c.name)->position(), c.at) << c.name;
    EXPECT_EQ(grid.size(), (Vec2 { 270, 95 }));
}

TEST(BoxContainer, HBoxAndVBoxLineChildrenUpWithTheirSeparation)
{
    AppHarness h;
    auto& row = h.screen().add<HBox>("row");
    row.set_separation(8);
    row.set_align(BoxAlign::CENTER);
    block(row, "r1", { 100, 40 });
    block(row, "r2", { 60, 80 });
    auto& column = h.screen().add<VBox>("column");
    column.set_position({ 500, 0 });
    column.set_align(BoxAlign::END);
    column.set_separation(4);
    block(column, "c1", { 100, 40 });
    block(column, "c2", { 60, 80 });
    h.step();
    // Centring gives (80 - 40) / 2 = 20, and r2 starts at 100 + 8. In the column, END puts c2 at
    // 100 - 60 = 40.
    EXPECT_EQ(h.find("r1")->position(), (Vec2 { 0, 20 }));
    EXPECT_EQ(h.find("r2")->position(), (Vec2 { 108, 0 }));
    EXPECT_EQ(row.size(), (Vec2 { 168, 80 }));
    EXPECT_EQ(h.find("c1")->position(), (Vec2 { 0, 0 }));
    EXPECT_EQ(h.find("c2")->position(), (Vec2 { 40, 44 }));
    EXPECT_EQ(column.size(), (Vec2 { 100, 124 }));

    // A child that grows moves the ones after it in the same frame's drawing.
    static_cast<SolidRect*>(h.find("r1"))->set_size({ 200, 40 });
    auto frame = h.capture();
    EXPECT_EQ(h.find("r2")->position().x, 208);
    // This pixel is past r1's new right edge at 200 and just inside r2 at 208, so it shows r2
    // drawn in its new place.
    EXPECT_EQ(frame.pixel(210, 40), (Color { 255, 255, 255, 255 }));
}

} // namespace tlw::test
