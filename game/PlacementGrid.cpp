/*
 * Measures a grid from two corners, a scale and an overlap.
 */
#include "game/PlacementGrid.h"

#include <algorithm>
#include <cmath>

namespace tlw {

namespace {

double count_along(double span, double cell)
{
    // Written as a negation so that NaN also ends here.
    if (!(cell > 0.0))
        return 1.0;
    // A span of -50 over a cell of 20 gives 2.5, so 3.
    return std::max(1.0, std::ceil(std::fabs(span) / cell));
}

} // namespace

PlacementGrid PlacementGrid::measure(ProgramPoint p0, ProgramPoint p1, ProgramPoint scale, double overlap)
{
    PlacementGrid grid;
    grid.cell = { scale.x * (100.0 - overlap) / 100.0, scale.y * (100.0 - overlap) / 100.0 };
    grid.columns = count_along(p1.x - p0.x, grid.cell.x);
    grid.rows = count_along(p1.y - p0.y, grid.cell.y);
    return grid;
}

} // namespace tlw
