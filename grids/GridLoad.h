#pragma once
// Filling a set-up grid with rows: each data column is filled from the field
// whose name equals the column's key, ignoring case; columns without such a
// field stay empty and fields without a column are ignored.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
}

// Runs the query (values bound to its "?" placeholders) and loads the result
// with LoadGridByRs. False when the query failed (logged and told; the grid is
// untouched).
bool LoadGridBySQL(grid::Grid& grid, db::Connection& conn, const QString& sql, bool clearFirst = true,
                   int outlineLevel = 0, bool nodeRows = true, const QVariantList& params = {});
// A list read as it is scrolled to: the keys of its rows, in its order, are
// read at once; the columns of the grid that the table has (and the computed
// ones) are read for a page of rows at a time, by their keys, as the view
// nears its end (Grid::SetRowFeed), so that a long list opens as fast as a
// short one and holds only the rows looked at.
struct PagedList {
    QString table = {};  // the table or view read (a plain name)
    QString key = {};  // its column that tells the rows apart (a whole number)
    QString where = {};  // the conditions of the rows, "" for every row; "?" takes `params`
    QVariantList params = {};
    QString orderBy = {};  // the ORDER BY list, "" for none; the key comes last
    std::vector<std::pair<QString, QString>> computed = {};  // further columns: expression, name
    // After each page: the grid rows it filled.
    std::function<void(int first, int last)> pageLoaded = {};
    // The connection later pages are read on (the window's current one, which
    // may be opened anew meanwhile); none: the one the list was opened on.
    std::function<db::Connection*()> connection = {};
    // Pages read every column of the table (for the rows' objects), and a
    // row is written by `writeRow` from its record (in place of its fields
    // into the columns of the same keys, its number and widened figures).
    bool everyColumn = false;
    std::function<void(grid::Grid&, db::Recordset&, int row)> writeRow = {};
    // An index of the table in the list's order (its columns, then the key):
    // the file database reads the keys along it rather than sorting them,
    // whatever its statistics say. `whereAlong` writes the conditions for
    // that walk ("" for `where`): the same rows, with the terms the index is
    // not to be sought by made plain ("+BillDate>=?").
    QString orderIndex = {};
    QString whereAlong = {};
    // Expressions summed over every row of the list (a sum strip's figures),
    // read aside on a connection of their own so that the first page does
    // not wait for them: `summed` takes them on the program's thread when
    // they arrive, unless the grid is gone or loaded again by then; nullopt
    // when they could not be read (logged).
    QStringList sums = {};
    std::function<void(const std::optional<std::vector<double>>&)> summed = {};
    // A list of any length: its first page is read by the list's statement
    // alone; its keys next, when the program is idle (or the rest is asked
    // for), counting every row at once so that the scroll bar spans the
    // whole list; the rows shown are read by their keys as they are shown
    // (Grid::SetRowSource). A header click orders it by its statement.
    bool counted = false;
};
// Empties the grid and loads the first page as LoadGridBySQL loads its rows
// (row numbers, outline level, node flags, figures widening their columns),
// leaving the rest to the grid's feed. False when a statement failed (logged
// and told; the grid is left empty). A later page that cannot be read is
// logged and told too, once until a page is read again; a counted list's
// rows not read stay unread, to be read when next shown.
bool LoadGridPaged(grid::Grid& grid, db::Connection& conn, const PagedList& list, int outlineLevel = 0,
                   bool nodeRows = true);

// The statement of a paged list's keys in the list's order (its params bound).
QString PagedListKeysSql(db::Connection& conn, const PagedList& list);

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

// Tells the person that what `owner` shows could not be read (the caller
// logs the statement): a failed statement, or one ended at their word or at
// its limit, is not left to look like a list without rows or an empty
// record. `later` tells once the work under way has returned (a read asked
// for while a grid paints).
void TellReadFailed(QWidget& owner, const db::Connection* conn, bool later = false);

// For each data column of the grid, the record set's field of the column's
// key (-1 when it has none).
QList<int> ColumnFieldMap(const grid::Grid& grid, const db::Recordset& rs);
// Writes the current record into the mapped columns of a row (`map` as
// ColumnFieldMap gives it).
void WriteRow(grid::Grid& grid, const db::Recordset& rs, const QList<int>& map, int row);
