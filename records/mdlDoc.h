#pragma once
// Record services shared by the list windows: opening the record entry window
// for one record of a list (add, edit and view, the record behind a bill-list
// row, a new record from a plan row), deleting records with their dependent
// rows, the duplicate query and the category picker. Each
// opening prepares the window, shows it modally and returns its result
// (1 saved, 2 not saved; 0 when no window was shown).

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
}
namespace forms {
class ControlItem;
class ControlItems;
}
class QObject;
class QWidget;

namespace records {

// Whether the record kind has an entry layout (DBTblList row and fields).
bool HasEntryLayout(int gridType);

// `operation` 2 adds, 3 edits; other codes go to the window unchanged. A kind
// without an entry layout is told and opens no window (0). Only a saved
// record is written to the operation log.
// No connection: the account set's. `addChild` 1 makes the current record
// the new record's parent.
int ObjectAddEdit(int operation, int parentId, grid::Grid* grid, int gridType, const QString& tableName,
                  const QString& detailText, db::Recordset* parentRs, const QString& groupTable, int commandId,
                  db::Connection* conn = nullptr, int addChild = 0, int relId = 0);
int ObjectEditFind(grid::Grid* grid, db::Connection* conn, int commandId);
// A repair (plan table Equip_WXJH) or inspection record (Equip_JYJH) made
// from the grid's current plan row, which becomes its RelID; logged when saved.
int ObjectAddExec(grid::Grid* grid, const QString& planTable, int parentId, const QString& detailText);

// One property tab of a record kind: its table (rows point to the record by
// ObjID) and the bill type of the bills it lists (0 none).
struct PropTab {
    QString TableName;
    int OrderType = 0;
};

// Deletes the records of the selected rows after one confirmation, with their
// dependent rows (every SysTblRel row of the kind; with `withDependants` the
// rows of the tabs that list no bills and the child table's rows), all in one
// transaction (no connection: the account set's). A record that bills use (through a bill tab, as the party by
// its code, or as the staff member by EmpCode) is kept, as is one whose check
// failed, and the user is told which bill uses it. True when records were
// deleted.
bool ObjectDel(int gridType, grid::Grid& grid, const QString& table, bool withDependants,
               const QList<PropTab>& tabs = {}, const QString& childTable = {}, db::Connection* conn = nullptr);
// The SysTblRel step for one record; false when a statement failed.
bool ObjectDelRel(db::Connection& conn, int kind, int recordId);
// Deletes, without asking and without an operation-log row, every record
// whose cell in the column is empty, in one transaction (no connection: the
// account set's); records that bills use are kept, and the user is told
// which. Nothing happens when the grid lacks the column. False when nothing
// was deleted; a failure is logged and told.
bool ObjectDelNull(grid::Grid& grid, const QString& table, const QString& colKey, db::Connection* conn = nullptr);
// The bill that uses the record (its code), empty when none does, nothing
// when the check itself failed.
std::optional<QString> BillUsingRecord(db::Connection& conn, const QString& table, int recordId, const QString& code,
                        const QList<PropTab>& tabs);

// Why the record may not take the new code and name, or empty when it may:
// bills find customers and vendors by code and name, members and staff by
// code, so a record that bills use keeps them (a failed check refuses too).
QString KeyChangeRefusal(db::Connection& conn, const QString& table, int recordId, const QString& oldCode,
                         const QString& oldName, const QString& newCode, const QString& newName);
// The same for the stored row (at its current position) about to take the
// code and name its form's fields show; a field the form lacks keeps the
// stored value.
QString FormKeyChangeRefusal(db::Connection& conn, const QString& table, db::Recordset& stored,
                             const forms::ControlItems& items);

// Rows of the table whose value in the column occurs more than once.
void GetDupSql(const QString& colKey, grid::Grid& grid, const QString& table);

int MapEditionMsgID(int commandId, int hotelFlag);

// The ids of the assets issued to the project (ObjID of v_Equip_IODOut), in
// the order read; empty when none were.
QList<int> GetProjSBIndex(db::Connection& conn, const QString& projectName);
// Once every asset issued to the project is back at the base, offers to hide
// the project from the lists of projects with issued assets (HTB.SBIOType 1).
// Nothing when it is hidden already or an asset is still out.
void UpdateHTSBIOType(const QString& projectName, QWidget* owner = nullptr);

// The category window on the items of a drop-down field; the chosen item's
// name goes into the field. False when nothing was chosen.
bool ShowTypeDetailPicker(forms::ControlItems& items, forms::ControlItem& item);

}  // namespace records
