#pragma once
// Filling a set-up grid with rows: each data column is filled from the field
// whose name equals the column's key, ignoring case; columns without such a
// field stay empty and fields without a column are ignored.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
}

// Runs the query (values bound to its "?" placeholders) and loads the result
// with LoadGridByRs. False when the query failed (logged; the grid is untouched).
bool LoadGridBySQL(grid::Grid& grid, db::Connection& conn, const QString& sql, bool clearFirst = true,
                   int outlineLevel = 0, bool nodeRows = true, const QVariantList& params = {});
// Appends one row per record from the record set's first record: its index in
// column 0, its fields, the outline level and the node flag; number and date
// columns widen to what they show. Leaves the record set at its end.
void LoadGridByRs(grid::Grid& grid, db::Recordset& rs, bool clearFirst = true, int outlineLevel = 0,
                  bool nodeRows = true);
// Appends one row per distinct value of the first data column's field, from
// the record set's current record; the first record of a value wins. No row
// numbers, outline or progress; leaves the record set at its first record.
void LoadGridByRsEx(grid::Grid& grid, db::Recordset& rs, bool clearFirst = true);
// Writes the current record into an existing row (check-box columns get the
// record's number, 0 for a missing value).
void LoadGridRowByRs(grid::Grid* grid, db::Recordset& rs, int row);

// For each data column of the grid, the record set's field of the column's
// key (-1 when it has none).
QList<int> ColumnFieldMap(const grid::Grid& grid, const db::Recordset& rs);
