#pragma once
// Goods grids: every data row keeps its goods line (std::shared_ptr<clsMtl>)
// in the row's data slot, and the columns are keyed by field names. These
// routines write a line into its row, redraw a row's totals, fill a grid from
// a query and read an edited row back into its line.

#include "goods/clsMtl.h"

#include <memory>
#include <QColor>
#include <QString>
#include <functional>
#include <QVariant>
#include <QVariantList>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace goods {

// The goods line in the row's data slot, or nullptr.
std::shared_ptr<clsMtl> RowMtl(const grid::Grid& grid, int row);

// Binds the line to the row, numbers the row, writes every goods column the
// grid has, colours new, returned and void lines and, with `totals`, redraws
// the row's totals. False (row untouched) for no line.
bool UpdateMtlToGrid(grid::Grid& grid, const std::shared_ptr<clsMtl>& mtl, int row, bool totals = false);

// A line's amount with tax as its "SumP" cell shows it, rounded to the money
// decimals; a bill's total is the sum of these cells.
double ShownSumP(const clsMtl& mtl, int moneyLen);
// A number as a cell or head field shows it (GeneralNumberText) and gives it
// back when read.
double ShownNumber(double value);

// Rewrites the quantity, unit, price and sum columns of the row from its line
// (the price with tax to 4 decimals, SumP and SumCess to the money decimals).
// A grid with a "UBAmount" column splits the quantity over its units first.
void UpdateTailGridByRow(grid::Grid& grid, int row);

// Replaces the grid's data rows by one saved goods line per record of the
// query (values bound to its "?" placeholders). The first row becomes current.
// False when the query failed or found nothing.
bool LoadMtlRsToGrid(grid::Grid& grid, db::Connection& conn, const QString& sql, const QVariantList& params = {});
// The same for the goods of a view's rows, read as the grid is scrolled to
// (LoadGridPaged): `table`, `where` (after WHERE, "?" bound to params) and
// `orderBy` (after ORDER BY); later pages on the connection `current` gives.
bool LoadMtlGridPaged(grid::Grid& grid, db::Connection& conn, const QString& table, const QString& where,
                      const QVariantList& params, const QString& orderBy, std::function<db::Connection*()> current);

// Reads the goods columns of the row into the line. Prices go back through the
// line's setters, only where the cell differs from what the line shows: the
// list price, then the discount, then the price with tax, and an edited deal
// price last. The row number becomes OrderNo.
void UpdateGridRowToMtl(const grid::Grid& grid, int row, clsMtl& mtl);

// The short form of the front desk: thirteen columns that must all be present.
// False (logged) when one is missing; the members before it are set.
bool UpdateGridRowToMtlEx(const grid::Grid& grid, int row, clsMtl& mtl);

// Has no effect (kept for the bill window's calls after some cell edits).
void EmptyRowProc(grid::Grid& grid, int row);

// The back colour of new lines (and of every cell of a line marked 1).
QColor NewLineColor();

}  // namespace goods
