#pragma once
// Small operations on the rows, cells and columns of one grid: ticking a check
// column, summing a column, emptying a cell from the keyboard, adding a row,
// hiding a column, and adding a record shown as a new node row.

#include "platform/grid/GridTypes.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

// The texts a check cell holds for ticked and clear.
inline const QString kTrueText = QStringLiteral("True");
inline const QString kFalseText = QStringLiteral("False");

// A check cell's text read as a truth value: "True"/"False" in any case, a
// number (any but 0 is true) or the empty text (false); nothing otherwise.
std::optional<bool> ReadBoolText(const QString& text);
// A cell's text read as a whole number (blanks around it allowed; a fraction
// is rounded); nothing for an empty or non-numeric text.
std::optional<qint64> ReadWholeNumber(const QString& text);
// The selected rows in ascending order.
QList<int> SelectedRowList(const grid::Grid& grid);

// Mode (any case) "selall" ticks, "unselall" clears, "unsel" inverts the
// column on every data row; other modes do nothing. A cell that reads as no
// truth value stops the inversion there (logged).
void SelectGridByCol(grid::Grid& grid, const QString& mode, const QString& colKey);
// The sum of the numbers the column's cells begin with, subtotal and total
// rows left out; 0 when the grid has no such column.
double GetGridColSum(const grid::Grid& grid, const QString& colKey);
// Backspace (any shift state) or a bare Delete opens the current cell's
// editor with an empty text. Other controls and keys do nothing.
void GridEditKeyPress(QWidget* control, int keyCode, int shift);
// Inserts an empty row after (or before) the current row, or as the first
// data row when the grid has none or the current row is a header row, with
// the current row's height; it becomes current. Returns its index (0 without
// a grid).
int GridAddRow(grid::Grid* grid, bool after);
// Hides or shows the column of that key; column 0 and missing keys stay.
void GridSetColHidden(grid::Grid& grid, const QString& colKey, bool hidden);
// Adds a record to the table (a new ID, OrderNo = the anchor row + 1, and the
// field set to the value when a field is named) and shows it as a new node row
// in that relation to the anchor row's node (anchorRow 0: the current row), or
// as the first data row of an empty grid. Returns the new row's index; 0 when
// the record could not be written (logged), and then no row is added.
int GridAddRecord(grid::Grid& grid, grid::NodeRelation relation, db::Connection& conn, const QString& table,
                  const QString& fieldName, const QVariant& fieldValue, int anchorRow = 0);
