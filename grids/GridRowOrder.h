#pragma once
// Row order of lists whose order the user sets: rows move in the grid and
// their positions are written to OrderNo of their records (found by the
// object in RowData, RowData itself, or the text of the ID column).

#include <QString>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

// Moves the current row's node (2 up, 3 down, 4 first, 5 last among its
// siblings) and renumbers the rows that changed place. False (logged) when
// the new order could not be written: then nothing is, and the row moves back.
bool ProcGridMove(grid::Grid& grid, int moveType, bool save, db::Connection* conn, const QString& table);
// Writes each row's index into column 0 and, with save, into OrderNo of its
// record. firstRow 0: the first data row; lastRow 0: the last row; an empty
// table: the cell data of cell (1, 1). With save, every row's record or none
// is written (a row naming no record, such as a total row, has none);
// false (logged) when one could not be.
bool RefreshOrderNo(grid::Grid& grid, int firstRow, int lastRow, bool save, db::Connection* conn,
                    const QString& table);
// Moves the current row ("first"/"top", "pre"/"up", "next"/"down",
// "last"/"bottom") and writes every row's index into its OrderNo column and
// record. Every row's ID is checked first; false (nothing moved or written)
// when one is not a number, or when writing failed (nothing written, and the
// grid shows the order it had).
bool GridGotoPos(grid::Grid& grid, const QString& position, db::Connection& conn, const QString& table);
// Moves the current row as GridGotoPos, without writing; renumbers column 0.
bool GridMoveRow(grid::Grid& grid, const QString& position);
// Column 0 of every data row gets its 1-based position.
void RefreshRowNo(grid::Grid& grid);
