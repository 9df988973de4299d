#pragma once
// Number columns as wide as the figures they show: a loaded or summed figure
// is never cut. Only shown number columns (data type 3 or 5) widen; none
// narrows, so a width the user set stays while it fits.

namespace grid {
class Grid;
}

// Widens the shown number columns to the widest figure of the rows from
// `fromRow` to the last.
void FitFigures(grid::Grid& grid, int fromRow);
// Widens the grid's shown number columns to the figures of its sum strip,
// which follows the grid's columns in a font of its own.
void FitSumFigures(grid::Grid& grid, const grid::Grid& sumStrip);
