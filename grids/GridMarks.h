#pragma once
// Row marks of list grids: a record is marked while its MarkF is 1, and a
// marked row shows a small mark picture in its row-number cell once the user
// has toggled it. Records are found by the row object's ID or the text of the
// ID column; an empty table name means the grid's Tag.

#include <QString>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

// Toggles the mark of every selected row, record and picture alike.
void GridMarkRow(grid::Grid& grid, db::Connection& conn, const QString& table = {});
// Removes every mark of the table, also of records not shown.
void GridClearMark(grid::Grid& grid, db::Connection& conn, const QString& table = {});
// Makes the previous (1) or next (2) row with a mark picture current.
void GridGotoMark(grid::Grid& grid, int direction);
// Flag 1 shows the mark picture in the row-number cell; anything else removes it.
void GridShowMark(grid::Grid& grid, int row, int flag);
