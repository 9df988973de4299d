#pragma once
// Deleting the selected rows of a list grid after asking the user: from the
// grid alone, or together with their records (and the records' child records).

#include <QList>
#include <QString>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

// Selects (or clears) every row below each selected node row, so that a node
// goes with its subtree.
void SelectChildRows(grid::Grid& grid, bool select);

// Asks (heading: the message, or "删除下列行：") and removes the selected rows,
// a node row with its subtree, from the last to the first ("请选定要删除的行！"
// when no data row is selected). The column index names the column listed per
// row (0: the row's visible cells). True when rows went.
bool GridDelSelRows(grid::Grid& grid, const QString& message = {}, int colIndex = 0);
// Asks whether the selected rows may be deleted together with their data
// ("没有选中行，无法删除!" when no data row is selected). In: the heading,
// empty for the default; out: the rows as listed. On Yes, rows holds every
// selected row in ascending order and the result is true.
bool ShowDelMsg(grid::Grid& grid, QString& message, QList<int>& rows);
// Deletes the selected rows and their records of the table (named by each
// row's ID column) after ShowDelMsg. Every row is checked first: an ID that is
// no whole number, or a system row (IsSys) while protected, deletes nothing.
// The records go in one transaction, from the last row to the first; a grid
// row goes only when its record went. Then the total row is recomputed (with
// totals) and the remaining rows' OrderNo rewritten. True when rows went.
bool GridDelFromDB(grid::Grid& grid, db::Connection& conn, const QString& table, bool protectionLifted = false,
                   bool totals = false);
// As GridDelFromDB without totals, also deleting the child records whose
// ObjID is a deleted record's ID.
bool GridDelFromDBEx(grid::Grid& grid, db::Connection& conn, const QString& table, const QString& childTable,
                     bool protectionLifted = false);
