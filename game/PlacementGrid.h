#pragma once
// PlacementGrid: the one measure of a guest stream's placement grid, shared by
// the guest stream (which lays its points out on it) and the intensity
// scaling (which counts its cells to fit a fuller batch). Everything is in per
// cent of the screen, so the frame the stream lays its grid out in cancels out.
// Each caller keeps its own edges: a cell of 0 or less gives the guest stream
// no grid at all, but counts as one column (or row) for the capacity.

#include "game/TProgram.h"

namespace tlw {

struct PlacementGrid {
    // The cell: the first Scale entry shrunk by Overlap per cent.
    ProgramPoint cell;
    // The spans between the two corners over the cell, rounded up; at least
    // 1, and 1 on an axis whose cell is 0 or less.
    double columns = 1.0;
    double rows = 1.0;

    bool has_cells() const { return cell.x > 0.0 && cell.y > 0.0; }

    static PlacementGrid measure(ProgramPoint p0, ProgramPoint p1, ProgramPoint scale, double overlap);
};

} // namespace tlw
