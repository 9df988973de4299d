#pragma once
// Carrying the selected rows of one grid into another, column by column where
// the two grids share a column key.

namespace grid {
class Grid;
}

// Each selected source row becomes a new goods line at the foot of the
// destination: built from the catalogue by its code (byCode not 0, taking the
// source's Amount, Price and Remark), or from the shared columns. Rows whose
// code the catalogue lacks are left out, unselected and shown red; a message
// tells how many rows came over and which codes did not.
void GridCopySrcToDst(grid::Grid& src, grid::Grid& dst, int byCode);
// Copies the selected source rows, from the last to the first, to the foot of
// the destination, skipping codes the destination already holds (it shows
// their rows instead). Without all, only rows below the top level that have
// no children go. Copied rows are removed from the source (move) or hidden
// there; each new row keeps its source row's index as cell data of column 1.
void GridSelSrcToDst(grid::Grid& src, grid::Grid& dst, bool all, bool move);
// Removes the selected destination rows, from the last to the first, and
// shows their source rows again.
void GridSelDstToSrc(grid::Grid& dst, grid::Grid& src);
