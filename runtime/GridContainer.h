#pragma once
// GridContainer: lays its visible child controls out in a grid of a number
// of columns, row by row in child order. Each column is as wide as its
// widest child and each row as tall as its tallest; children keep their size
// and sit at the top-left of their cell. Gaps separate the columns and rows.
// The grid takes the size of the cells. Layout runs every update and before
// drawing; arrange() runs it at once.

#include "runtime/Control.h"

namespace tlw {

class GridContainer : public Control {
public:
    explicit GridContainer(std::string name = "grid", int columns = 2);

    void set_columns(int columns) { m_columns = columns < 1 ? 1 : columns; }
    int columns() const { return m_columns; }
    void set_gaps(float horizontal, float vertical)
    {
        m_h_gap = horizontal;
        m_v_gap = vertical;
    }

    void arrange();

protected:
    void on_update(double dt) override;
    void on_draw(Canvas& canvas) override;

private:
    int m_columns;
    float m_h_gap = 12;
    float m_v_gap = 12;
};

} // namespace tlw
