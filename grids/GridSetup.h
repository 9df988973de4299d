#pragma once
// Setting a grid up from its grid type's cached definition, writing dragged
// widths back, and hiding the columns a user may not see.
//
// A grid set up here has the fixed row-number column 0, the definition's
// columns from 1 on with their field names as keys, the grid type in Tag and
// the window's command id kept with it, so that the columns hidden from the
// user stay hidden whenever the definition is put back onto the grid.

#include "security/CostRight.h"

#include <QString>
#include <QStringList>

#include <optional>

class QListWidget;

namespace grid {
class Grid;
}

// Sets the grid up as grid type `gridType` for the window with command id
// `commandId` (0: no confidential columns). With captions the rows go and the
// header rows are made; without, rows stay (a companion grid such as a sum strip).
void InitGrid(grid::Grid& grid, int gridType, bool withCaptions = true, int commandId = 0);
// Rebuilds the grid type's cached definition from GridDisp and the grid's
// present state and puts it back onto the grid. Command id 0 means the one
// the grid was set up with.
void RefreshGridDisp(grid::Grid& grid, int gridType, int commandId = 0);
// Writes the widths of the grid's columns into GridDisp, then RefreshGridDisp.
void SaveGridColWidth(grid::Grid* grid, int gridType);
// Shows money amounts with the account set's money decimals (MoneyLen) and
// quantities with its quantity decimals (AmountLen): the number columns
// whose definition gives the two-decimal money or quantity format. Unit
// prices keep theirs.
void ApplyDecimalOptions(grid::Grid& grid);
// Hides every cost column from users without the cost right: the grid's own
// (SetCostColumns), else those of the cost keys of its grid type (IsCostColumn).
void HideCostColumns(grid::Grid& grid);
// Whether HideCostColumns withholds the column from the logged-in user.
bool IsWithheldCostColumn(const grid::Grid& grid, int col);
// Hides, in a grid set up before, what the logged-in user (another one by
// now) may not see: its cost columns and its confidential columns.
void HideWithheldColumns(grid::Grid& grid);
// Names a grid's cost columns, for a window that knows them: they take the
// place of the cost keys whenever the grid is set up again. nullopt goes back
// to the cost keys.
void SetCostColumns(grid::Grid& grid, const std::optional<QStringList>& keys);
// Hides the grid type's confidential columns (account-set option "fieldcrypt"
// + grid type: keys each followed by "|") from users without operation 6 on
// the command id.
void HideCryptColumns(grid::Grid& grid, int gridType, int commandId);
// "Key|Caption" of every column of a cached grid type.
void InitListBoxByGrid(QListWidget* list, int gridType, bool flag = false);

// The command id the grid was set up with.
int GridCommandId(const grid::Grid& grid);
// The grid type in the grid's Tag (0 when none).
int GridTypeOf(const grid::Grid& grid);

// The operation that shows a window's confidential columns.
constexpr int kHiddenColumnsRight = 6;
