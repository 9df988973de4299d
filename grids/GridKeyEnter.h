#pragma once
// The Enter-key walk of goods-line grids, by the machine setting KeyEnter:
// 0 code, quantity, next line's code; 1 code, quantity, price, next line's
// code (a grid without the price goes on from the quantity to the next line);
// 2 one cell to the right; 3 nothing. A line appended at the end gets a
// new line object (grids::SetNewLineFactory). The quantity typed is the column
// `quantityKey`: "Amount", or the counted quantity of a stock-take.

#include <QString>

namespace grid {
class Grid;
}

void GridKeyEnter(grid::Grid& grid, int mode, const QString& quantityKey = QStringLiteral("Amount"));
