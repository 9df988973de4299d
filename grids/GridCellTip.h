#pragma once
// The yellow tip label beside a grid cell (the stock of a goods line): a
// child of the grid's viewport, placed at the cell's bottom-right corner, or
// with its bottom on the cell's bottom when there is no room below.

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace grid {
class Grid;
}

namespace grids {

// A hidden tip label over the grid's cells.
QLabel* NewCellTip(grid::Grid& grid);
// Shows the text beside the cell, widening and heightening the label to it.
void ShowCellTip(QLabel& tip, grid::Grid& grid, int row, int col, const QString& text);
// The cell's rectangle in the coordinates of `widget` (a child laid over the
// grid is placed in its parent's); empty when the cell is not shown.
QRect CellRectIn(const QWidget& widget, grid::Grid& grid, int row, int col);
// Moves the tip (only its left and top) to `left` and below the cell `cell`
// (in the tip's parent's coordinates) when it fits there, else with its
// bottom on the cell's bottom.
void PlaceCellTip(QLabel& tip, const QRect& cell, int left);

}  // namespace grids
