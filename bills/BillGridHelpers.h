#pragma once
// What the bill engine does with the bill window's detail grids: the
// anti-counterfeit codes of a bill's goods and its review rows, and the
// selection helpers of grids and text boxes.

namespace db {
class Connection;
}
namespace grid {
class Grid;
}
class QLineEdit;
class clsOrder;

// Replaces the bill's anti-counterfeit codes by the grid's rows (columns
// "CLCode", "BarCode", "AntiCode", "Amount"). False when a statement failed
// (logged); the caller's transaction then rolls back. `fresh`: the caller
// found no code stored under the bill's number, so none is cleared.
bool SaveDetail(db::Connection& conn, grid::Grid& grid, const clsOrder& order, bool fresh = false);
// The table SaveDetail writes.
inline constexpr const char* kDetailTable = "JXC_IOCKCJBAnti";
// Fills the grid with the bill's anti-counterfeit codes; false on failure.
bool LoadDetail(db::Connection& conn, grid::Grid& grid, const clsOrder& order);
// Fills the grid with the bill's review rows; false on failure.
bool LoadOrderAuth(db::Connection& conn, grid::Grid& grid, const clsOrder& order);

// Selects every data cell of a grid that allows big selections and has data rows.
void SelectAllText(grid::Grid& grid);
// Selects the whole text of a text box.
void SelectAllText(QLineEdit& edit);
