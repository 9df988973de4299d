#pragma once
// Number and date columns as wide as the figures they show: a loaded or
// summed figure or a loaded date is never cut. Only shown number and date
// columns (data type 3, 5 or 7) widen; none narrows, so a width the user set
// stays while it fits.

namespace grid {
class Grid;
}

// Widens the shown number and date columns to the widest figure of the rows
// from `fromRow` to `toRow` (-1: the last).
void FitFigures(grid::Grid& grid, int fromRow, int toRow = -1);
// Widens the grid's shown number and date columns to the figures of its sum strip,
// which follows the grid's columns in a font of its own.
void FitSumFigures(grid::Grid& grid, const grid::Grid& sumStrip);
