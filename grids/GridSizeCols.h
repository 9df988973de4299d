#pragma once
// The size columns of a colour-and-size line grid: one column per size of the
// goods' size group, keyed by the size id + "K", headed "尺码", a line break and
// the size name, placed directly before the size text column SizeEx.

namespace grid {
class Grid;
}

// Hides the size columns of earlier groups, shows the group's columns that
// the grid has and adds the missing ones before SizeEx (at the end when the
// grid has no SizeEx). withoutCaptions: the sum strip, whose row 0 is data.
// An unknown group changes nothing.
void GridUpdateSizeColList(int sizeGroupId, grid::Grid& grid, bool withoutCaptions);
