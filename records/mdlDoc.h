#pragma once
// Opening the record entry window for one record of a list: add, edit and
// view, the record behind a bill-list row, and a new record from a plan row.
// Each call prepares the window, shows it modally and returns its result
// (1 saved, 2 not saved; 0 when no window was shown).

#include <QString>

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
}

namespace records {

// `operation` 2 adds, 3 edits; other codes go to the window unchanged.
// No connection: the account set's. `addChild` 1 makes the current record
// the new record's parent.
int ObjectAddEdit(int operation, int parentId, grid::Grid* grid, int gridType, const QString& tableName,
                  const QString& detailText, db::Recordset* parentRs, const QString& groupTable, int commandId,
                  db::Connection* conn = nullptr, int addChild = 0, int relId = 0);
int ObjectEditFind(grid::Grid* grid, db::Connection* conn, int commandId);
int ObjectAddExec(grid::Grid* grid, const QString& planTable, int parentId, const QString& detailText);

}  // namespace records
