#pragma once
// Sum rows: subtotal rows "小计：" and total rows "合计：" written into the
// first visible data column, and the sum strip under a line or result grid.
// Sums live in the cells as texts; a cell's number is the number its text
// begins with. Only number columns (data type 3 or 5) are summed; sum rows
// themselves never count towards another total (a total over data rows and
// their subtotals would count each row twice). The ratio columns (PerSumLR,
// PerAmount, PerSumPrice, SumLRRate) of every sum row are worked out from the
// row's totals where the row has the columns they come from, not left as a
// sum of rates. A column whose grid definition gives a sum rule
// (clsGridCol::SumRule) is never summed: its cell in a sum row is the total
// of another column or the ratio of the row's totals that the rule names, or
// empty.
// The routines that leave the unit prices out (price, agio, cjprice,
// originprice) show 0 under them. Number and date columns widen to what is
// loaded and summed into them (GridFigures).

#include <QString>

#include <memory>
#include <vector>

namespace db {
class Recordset;
}
namespace grid {
class Grid;
}

inline const QString kSubtotalCaption = QStringLiteral("小计：");
inline const QString kTotalCaption = QStringLiteral("合计：");

// Fills the grid from the record set's current record on, with a subtotal row
// whenever the value of column 1's field changes (subtotals), a total row at
// the end (total), after emptying the grid (clear). merge 1 merges equal
// neighbouring data cells. Data rows get RowData 0, subtotal rows 1. False
// after a logged failure.
bool LoadGridByRsSum(grid::Grid& grid, db::Recordset& rs, bool subtotals, bool total, bool clear, int merge);
// The same for a long result: the data rows are counted at once and read
// from the record set, which the grid keeps, as they are shown or asked
// for; the sums and the columns' widths come from the record set's figures.
bool LoadGridByRsSum(grid::Grid& grid, std::shared_ptr<db::Recordset> rs, bool subtotals, bool total, bool clear,
                     int merge);
// Appends a total row of every number column; with onlySubtotalRows only the
// rows whose RowData is 1 are added. The record set is not read.
void AddGridSumRow(grid::Grid& grid, db::Recordset* rs, bool onlySubtotalRows);
// As AddGridSumRow without the price columns, zeroing the total row first;
// without append the last row is the total row.
void AddGridSumRowEx(grid::Grid& grid, bool onlySubtotalRows, bool append);
// Recomputes the total row at the foot of the grid, or appends one.
void UpdateGridSumRow(grid::Grid& grid);
// The totals of the grid into row 0 of its sum strip, which has the same columns.
void UpdateSumGrid(grid::Grid& grid, grid::Grid& sumGrid);
// The columns a sum strip adds up: number columns without the unit prices
// and the columns the grid definition gives a sum rule.
std::vector<int> SumStripCols(const grid::Grid& grid);
// Row 0 of the sum strip from sums of `cols` already added up over the
// grid's data rows: "合计：", the sums, the ratios and the ruled columns;
// unit prices show 0, ruled columns without a value stay empty. With no
// data rows only zeros. The grid's
// columns widen to the strip's figures.
void WriteSumStrip(grid::Grid& grid, grid::Grid& sumGrid, const std::vector<int>& cols, const std::vector<double>& sums);

// The first visible data column (0 when every data column is hidden).
int SumCaptionCol(const grid::Grid& grid);
// Whether a row is a subtotal or total row.
bool IsSumRow(const grid::Grid& grid, int row);
