#pragma once
// The yellow tip label beside a grid cell (the stock of a goods line): a
// child of the grid's viewport, placed at the cell's bottom-right corner, or
// with its bottom on the cell's bottom when there is no room below.

#include <QString>

class QLabel;

namespace grid {
class Grid;
}

namespace grids {

// A hidden tip label over the grid's cells.
QLabel* NewCellTip(grid::Grid& grid);
// Shows the text beside the cell, widening and heightening the label to it.
void ShowCellTip(QLabel& tip, grid::Grid& grid, int row, int col, const QString& text);

}  // namespace grids
