/*
 * Lays out the visible child controls in two passes: the first measures columns and rows, the
 * second places the children at running offsets. Update and draw both go through arrange(), which
 * works everything out again from the current sizes and keeps no measurements between calls.
 */
#include "runtime/GridContainer.h"

#include <algorithm>
#include <vector>

namespace tlw {

GridContainer::GridContainer(std::string name, int columns)
    : Control(std::move(name))
    , m_columns(columns < 1 ? 1 : columns)
{
    set_pointer_policy(PointerPolicy::IGNORE);
}

void GridContainer::arrange()
{
    std::vector<Control*> items;
    for (auto& child : children())
        if (auto* control = dynamic_cast<Control*>(child.get()); control && control->is_visible())
            items.push_back(control);
    size_t columns = size_t(m_columns);
    // Rounds up so that a part-filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // rows, and no items give 0.
    size_t rows = (items.size() + columns - 1) / columns;
    std::vector<float> widths(columns, 0), heights(rows, 0);
    for (size_t i = 0; i < items.size(); ++i) {
        widths[i % columns] = std::max(widths[i % columns], items[i]->size().x);
        heights[i / columns] = std::max(heights[i / columns], items[i]->size().y);
    }
    std::vector<float> xs(columns, 0), ys(rows, 0);
    for (size_t c = 1; c < columns; ++c)
        xs[c] = xs[c - 1] + widths[c - 1] + m_h_gap;
    for (size_t r = 1; r < rows; ++r)
        ys[r] = ys[r - 1] + heights[r - 1] + m_v_gap;
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->set_position({ xs[i % columns], ys[i / columns] });
    // Columns without an item add no gaps to the width: 2 items in 5 columns end at the second
    // column.
    size_t used_columns = std::min(columns, items.size());
    float w = used_columns ? xs[used_columns - 1] + widths[used_columns - 1] : 0;
    float h = rows ? ys[rows - 1] + heights[rows - 1] : 0;
    set_size({ w, h });
}

void GridContainer::on_update(double dt)
{
    (void)dt;
    arrange();
}

void GridContainer::on_draw(Canvas& canvas)
{
    (void)canvas;
    arrange();
}

} // namespace tlw
