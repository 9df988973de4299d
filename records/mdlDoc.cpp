/*
 * Opens entry dialogs for records shown in grids and deletes those records once no bill is found
 * to use them. The opening functions read the selected grid row, open the matching record and hand
 * both to a dlgInputEx, whose result code goes back to the caller. The deleting functions ask
 * BillUsingRecord about each row, delete the rest in one transaction and change the grid only
 * after the commit. The same check backs the refusal to change a code or name on which bills
 * depend. Table names are spliced into the SQL, so they must pass an identifier check or come from
 * constants, while values are bound as parameters.
 */
#include "records/mdlDoc.h"

#include "records/RecordText.h"
#include "records/entry/dlgInputEx.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/TypeDetailPicker.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/GridDelete.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/FrontDeskCommands.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/OperationLog.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace records {

namespace {

const QString kDocModule = QStringLiteral("mdlDoc");

// Reads a cell by column key. A missing column and column 0 both give an empty string, so callers
// that convert the result with toInt see 0 and treat it as no record.
QString DocCell(const grid::Grid& g, int row, const char* key)
{
    const int c = g.ColIndex(QString::fromLatin1(key));
    return c > 0 ? g.TextMatrix(row, c) : QString();
}

// Opens one record by ID; an ID of -1 is how the add paths ask for the table's columns without an
// existing row. Returns null for a malformed table name or a failed query, and both cases are
// logged under the caller's name in proc.
std::unique_ptr<db::Recordset> OpenRecord(db::Connection& conn, const QString& table, int id, const QString& proc)
{
    // A table name cannot be a bound parameter, so it is checked before it is joined into the
    // statement.
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(kDocModule, proc, table, QStringLiteral("not a table name"));
        return nullptr;
    }
    const QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=? Order By ID");
    auto rs = conn.OpenRecordset(sql, {id});
    if (!rs)
        WriteErrLog(kDocModule, proc, sql, conn.LastErrorText());
    return rs;
}

// Picks the parent window for dialogs and messages. A grid on a separate form gets that form; a
// missing grid, a grid in the main window or one in the window named frmDocument gets the main
// window.
QWidget* OwnerFor(grid::Grid* grid)
{
    QWidget* main = shell::MainWindow();
    if (!grid)
        return main;
    QWidget* form = grid->window();
    if (!form || shell::WindowName(form) == QLatin1String("frmDocument") || form == main)
        return main;
    return form;
}

// Runs the dialog modally and returns its mRet field, not the value of exec, so callers compare
// against the codes that the dialog sets itself.
int ShowEntry(dlgInputEx& dlg)
{
    dlg.setWindowModality(Qt::ApplicationModal);
    dlg.exec();
    return dlg.mRet;
}

// A table name from configuration, accepted only as a plain name.
bool CheckedName(const QString& name)
{
    if (db::sql::IsIdentifier(name))
        return true;
    WriteErrLog(kDocModule, QStringLiteral("ObjectDel"), name, QStringLiteral("not a table name"));
    return false;
}

// Why a record may not be deleted ("[code name]已被单据[bill]使用"), empty when
// it may: bills keep the records they use.
QString UseRefusal(db::Connection& conn, const QString& table, int id, const QString& code, const QString& name,
                   const QList<PropTab>& tabs)
{
    // The result has three states: no value means a check failed, an empty string means no bill,
    // and text is the bill's code. A failed check also refuses, so a record is not deleted when
    // its use is unknown.
    const auto bill = BillUsingRecord(conn, table, id, code, tabs);
    if (!bill)
        return QStringLiteral("[") + code + name + QStringLiteral("]无法检查单据使用情况");
    if (!bill->isEmpty())
        return QStringLiteral("[") + code + name + QStringLiteral("]已被单据[") + *bill + QStringLiteral("]使用");
    return {};
}

void TellKept(const QStringList& refused, QWidget* owner)
{
    // Each refused record takes one line, and the closing phrase is added once after the last of
    // them.
    if (!refused.isEmpty())
        msgbox::Warn(refused.join(QStringLiteral("\r\n")) + QStringLiteral("，不能删除！"), owner);
}

// Whether a layout of the data dictionary names the table.
bool IsConfiguredRecordTable(const QString& table)
{
    // Without the dictionary connection no table can be confirmed, so the answer is no.
    if (!db::sql::IsIdentifier(table) || !gDbSys)
        return false;
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select tblName From DBTblList"));
    if (!rs)
        return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (rs->Text(QStringLiteral("tblName")).compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

// ------------------------------------------------------------------ opening

bool HasEntryLayout(int gridType)
{
    // A layout counts only if it has field rows in DBTblField and its ID is also listed in
    // DBTblList, so leftover fields of a removed layout do not qualify. An invalid scalar means
    // the query failed; it is logged and answered as no layout.
    if (!gDbSys)
        return false;
    const QVariant n = gDbSys->Scalar(
        QStringLiteral("Select Count(*) From DBTblField Where ObjID = ? And ObjID In (Select ID From DBTblList)"),
        {gridType});
    if (!n.isValid()) {
        WriteErrLog(kDocModule, QStringLiteral("HasEntryLayout"), QString::number(gridType), gDbSys->LastErrorText());
        return false;
    }
    return n.toInt() > 0;
}

// Adds (operation 2) or edits a record through the entry dialog and returns the dialog's result,
// or 0 when it stops before showing it. The layout is checked first, then the permission, then the
// selected row. With no conn given, gDbAdo is dereferenced and must already be set.
int ObjectAddEdit(int operation, int parentId, grid::Grid* grid, int gridType, const QString& tableName,
                  const QString& detailText, db::Recordset* parentRs, const QString& groupTable, int commandId,
                  db::Connection* conn, int addChild, int relId)
{
    if (!HasEntryLayout(gridType)) {
        WriteErrLog(kDocModule, QStringLiteral("ObjectAddEdit"), QString::number(gridType),
                    QStringLiteral("no layout ") + QString::number(gridType));
        msgbox::Warn(QStringLiteral("没有找到该资料的录入界面设置，请到数据字典中设置！"), OwnerFor(grid));
        return 0;
    }
    // A command id of 0 falls back to the layout's own command id (checked by the window).
    if (commandId > 0) {
        // Turns the operation into the position that the permission check expects: 8 becomes 2, 3
        // becomes 1, and other values pass unchanged. Editing with operation 3 is therefore
        // checked at position 1.
        const int position = operation == 8 ? 2 : (operation == 3 ? 1 : operation);
        if (IsInvalidOperMsg(commandId, position))
            return 0;
    }
    int id = 0, level = 0;
    QString code;
    // Header rows and an empty selection are skipped, leaving id and level at 0. An add can go on
    // like that, but the other operations return below because they need an existing record.
    if (grid && grid->Row() >= grid->FixedRows() && grid->Row() >= 1) {
        const int row = grid->Row();
        id = DocCell(*grid, row, "ID").toInt();
        level = grid->RowOutlineLevel(row);
        code = DocCell(*grid, row, "Code");
    }
    db::Connection& c = conn ? *conn : *gDbAdo;
    std::unique_ptr<db::Recordset> rs;
    QString action;
    if (operation == 2) {
        rs = OpenRecord(c, tableName, -1, QStringLiteral("ObjectAddEdit"));
        action = QStringLiteral("增加");
    } else {
        if (id < 1)
            return 0;
        rs = OpenRecord(c, tableName, id, QStringLiteral("ObjectAddEdit"));
        action = QStringLiteral("修改");
    }
    // Children may only be added under a top-level row. With a row of outline level 1 selected the
    // request is refused, which keeps this path to a single level of nesting.
    if (addChild == 1 && level > 0) {
        msgbox::Warn(QStringLiteral("只能增加一个层次的子节点，请移动到该节点的父节点再点击增加子节点！"));
        return 0;
    }
    // The dialog receives raw pointers to the recordset. As rs is declared earlier it is destroyed
    // after dlg, so keep that order when moving these lines.
    dlgInputEx dlg(OwnerFor(grid));
    if (conn)
        dlg.SetDbAdo(conn);
    dlg.Init(operation, gridType, parentId, grid, rs.get(), detailText, parentRs, groupTable, commandId);
    // For a child, the selected row's ID is passed as the parent.
    if (addChild == 1)
        dlg.SetPID(id);
    if (relId > 0)
        dlg.SetRelID(relId);
    const int ret = ShowEntry(dlg);
    // Only result 1 writes to the operation log; any other result is just passed back.
    if (ret == 1)
        startup::AddLogInfoEx(c, startup::LogContext::FromGlobals(), code, QString(), action, 0);
    return ret;
}

// Opens for editing the record that the selected row points to. Such a row carries the target's
// ID, layout type, parent and table in its own cells, so one grid can lead to records of different
// tables. Returns 0 without a usable row or ID.
int ObjectEditFind(grid::Grid* grid, db::Connection* conn, int commandId)
{
    if (!grid || grid->Row() <= 0 || grid->Row() < grid->FixedRows())
        return 0;
    const int row = grid->Row();
    const int id = DocCell(*grid, row, "OrderID").toInt();
    const int gridType = DocCell(*grid, row, "OrderType").toInt();
    const int parentId = DocCell(*grid, row, "ObjID").toInt();
    const QString table = DocCell(*grid, row, "TableName");
    if (id <= 0)
        return 0;
    // The table comes from a grid cell: only a table that a layout names is opened.
    if (!IsConfiguredRecordTable(table)) {
        WriteErrLog(kDocModule, QStringLiteral("ObjectEditFind"), table, QStringLiteral("not a record table"));
        return 0;
    }
    db::Connection& c = conn ? *conn : *gDbAdo;
    auto rs = OpenRecord(c, table, id, QStringLiteral("ObjectEditFind"));
    dlgInputEx dlg(shell::MainWindow());
    if (conn)
        dlg.SetDbAdo(conn);
    dlg.Init(3, gridType, parentId, grid, rs.get(), QString(), nullptr, QString(), commandId);
    return ShowEntry(dlg);
}

// Adds an execution record for a plan. The plan table decides both the target table and its
// layout: Equip_WXJH leads to Equip_WX with layout 6003, and Equip_JYJH to Equip_JYJLM with layout
// 6022. Any other name is logged and returns 0.
int ObjectAddExec(grid::Grid* grid, const QString& planTable, int parentId, const QString& detailText)
{
    QString table;
    int gridType = 0;
    if (planTable.compare(QLatin1String("Equip_WXJH"), Qt::CaseInsensitive) == 0) {
        table = QStringLiteral("Equip_WX");
        gridType = 6003;
    } else if (planTable.compare(QLatin1String("Equip_JYJH"), Qt::CaseInsensitive) == 0) {
        table = QStringLiteral("Equip_JYJLM");
        gridType = 6022;
    } else {
        WriteErrLog(kDocModule, QStringLiteral("ObjectAddExec"), planTable, QStringLiteral("not a plan table"));
        return 0;
    }
    // The selected plan row's ID links the new record to its plan; it stays 0 when no data row is
    // selected.
    int relId = 0;
    if (grid && grid->Row() > 0 && grid->Row() >= grid->FixedRows())
        relId = DocCell(*grid, grid->Row(), "ID").toInt();
    auto rs = OpenRecord(*gDbAdo, table, -1, QStringLiteral("ObjectAddExec"));
    dlgInputEx dlg(shell::MainWindow());
    dlg.Init(2, gridType, parentId, nullptr, rs.get(), detailText, nullptr, QString(), 0);
    dlg.SetRelID(relId);
    const int ret = ShowEntry(dlg);
    if (ret == 1)
        startup::AddLogInfoEx(QString(), QString(), QStringLiteral("增加"), 0);
    return ret;
}

// ------------------------------------------------------------------ deletion

std::optional<QString> BillUsingRecord(db::Connection& conn, const QString& table, int recordId, const QString& code,
                                       const QList<PropTab>& tabs)
{
    // The first bill found, empty for none, nothing when a query failed.
    auto firstCode = [&](const QString& sql, const QVariant& value) -> std::optional<QString> {
        auto rs = conn.OpenRecordset(sql, {value});
        if (!rs) {
            WriteErrLog(kDocModule, QStringLiteral("ObjectDel"), sql, conn.LastErrorText());
            return std::nullopt;
        }
        if (rs->RecordCount() < 1)
            return QString();
        rs->MoveFirst();
        const QString bill = rs->Text(QStringLiteral("Code"));
        // A bill with a blank code is reported as "?", because an empty string would be read as no
        // bill found.
        return bill.isEmpty() ? QStringLiteral("?") : bill;
    };
    for (const PropTab& tab : tabs) {
        // Tabs with OrderType 0 are not bills. ObjectDel may delete their rows along with the
        // record, so they must not block the deletion.
        if (tab.OrderType == 0)
            continue;
        if (!db::sql::IsIdentifier(tab.TableName))
            return std::nullopt;
        const auto bill = firstCode(QStringLiteral("Select Code From ") + tab.TableName + QStringLiteral(" Where ObjID=?"),
                                    recordId);
        if (!bill || !bill->isEmpty())
            return bill;
    }
    // An empty code would match bills that simply have none, so the lookup by code is left out.
    if (code.isEmpty())
        return QString();
    const QString lower = table.toLower();
    QString field;
    // Customers, vendors and members are all looked up through CustomerCode, employees through
    // EmpCode. A member with code M01 is thus searched as CustomerCode=M01 in each of the three
    // tables below until one matches. Other tables have no lookup by code.
    if (lower == QLatin1String("pub_customer") || lower == QLatin1String("pub_vender")
        || lower == QLatin1String("member"))
        field = QStringLiteral("CustomerCode");
    else if (lower == QLatin1String("rs_employee"))
        field = QStringLiteral("EmpCode");
    if (field.isEmpty())
        return QString();
    for (const char* head : {"JXC_IOCK", "JXC_Order", "JXC_SFB"}) {
        const auto bill = firstCode(QStringLiteral("Select Code From ") + QString::fromLatin1(head) + QStringLiteral(" Where ")
                                        + field + QStringLiteral("=?"),
                                    code);
        if (!bill || !bill->isEmpty())
            return bill;
    }
    return QString();
}

// Returns the reason why a code or name may not change, or an empty string when it may. It
// concerns customers, vendors, members and employees, whose codes are written into bills.
QString KeyChangeRefusal(db::Connection& conn, const QString& table, int recordId, const QString& oldCode,
                         const QString& oldName, const QString& newCode, const QString& newName)
{
    const QString lower = table.toLower();
    const bool party = lower == QLatin1String("pub_customer") || lower == QLatin1String("pub_vender");
    if (!party && lower != QLatin1String("member") && lower != QLatin1String("rs_employee"))
        return {};
    // A change of name alone matters only for customers and vendors. Renaming A01 from X to Y is
    // checked for a customer but passes for an employee, while a new code is checked for both. A
    // record without an old code cannot be named by any bill lookup here.
    if (oldCode.isEmpty() || (oldCode == newCode && (!party || oldName == newName)))
        return {};
    // No tabs are passed, so only the lookup by the old code runs.
    const auto bill = BillUsingRecord(conn, table, recordId, oldCode, {});
    if (!bill)
        return QStringLiteral("[") + oldCode + oldName + QStringLiteral("]无法检查单据使用情况，不能修改编码和名称！");
    if (bill->isEmpty())
        return {};
    return QStringLiteral("[") + oldCode + oldName + QStringLiteral("]已被单据[") + *bill
           + (party ? QStringLiteral("]使用，不能修改编码和名称！") : QStringLiteral("]使用，不能修改编码！"));
}

// Compares the stored record with what the form shows and passes both to KeyChangeRefusal. It has
// to run while stored still holds the old values, or no change would be seen.
QString FormKeyChangeRefusal(db::Connection& conn, const QString& table, db::Recordset& stored,
                             const forms::ControlItems& items)
{
    if (!stored.HasField(QStringLiteral("Code")))
        return {};
    // A field that the form does not show falls back to its stored value and so counts as
    // unchanged.
    const auto shown = [&](const QString& field, const QString& storedValue) {
        const forms::ControlItem* item = items.GetItem(field);
        return item ? item->Text() : storedValue;
    };
    const QString oldCode = stored.Text(QStringLiteral("Code"));
    const QString oldName = stored.HasField(QStringLiteral("Name")) ? stored.Text(QStringLiteral("Name")) : QString();
    return KeyChangeRefusal(conn, table, stored.Int(QStringLiteral("ID")), oldCode, oldName,
                            shown(QStringLiteral("Code"), oldCode), shown(QStringLiteral("Name"), oldName));
}

// Deletes a record's rows in the dependent table configured for its kind. The relation is read
// from gDbSys but the delete runs on conn, which makes it part of the caller's transaction. Having
// no dictionary or no relation is success; a failed lookup or a malformed name returns false, and
// ObjectDel then rolls back.
bool ObjectDelRel(db::Connection& conn, int kind, int recordId)
{
    if (!gDbSys)
        return true;
    auto rel = gDbSys->OpenRecordset(QStringLiteral("Select * From SysTblRel Where OrderType=?"), {kind});
    if (!rel)
        return false;
    // The kind's first dependent table; further rows of the kind are not applied.
    if (rel->RecordCount() == 0)
        return true;
    rel->MoveFirst();
    const QString table = rel->Text(QStringLiteral("TableRel"));
    const QString key = rel->Text(QStringLiteral("RelKey"));
    if (!CheckedName(table) || !CheckedName(key))
        return false;
    return conn.Execute(QStringLiteral("Delete From ") + table + QStringLiteral(" Where OrderType =? And ") + key
                            + QStringLiteral(" =?"),
                        {kind, recordId});
}

// Deletes the rows gathered by ShowDelMsg, with their dependants when asked. Records in use are
// reported and kept while the others go ahead. Those others succeed or fail together, and false
// means that nothing was deleted.
bool ObjectDel(int gridType, grid::Grid& grid, const QString& table, bool withDependants, const QList<PropTab>& tabs,
               const QString& childTable, db::Connection* connection)
{
    QString message;
    QList<int> rows;
    if (!ShowDelMsg(grid, message, rows))
        return false;
    if (!CheckedName(table) || (!childTable.isEmpty() && !CheckedName(childTable)))
        return false;
    db::Connection& conn = connection ? *connection : *gDbAdo;
    // Code and name are copied here because the log entries are written after the commit, while
    // grid rows are being removed.
    struct Doomed {
        int row, id;
        QString code, name;
    };
    QList<Doomed> doomed;
    QStringList refused;
    // Rows are handled from the bottom up, since removing one shifts those below it. Rows 3, 7 and
    // 5 become 7, 5, 3, so each stored number is still right when its turn comes.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows) {
        const Doomed d{row, DocCell(grid, row, "ID").toInt(), DocCell(grid, row, "Code"), DocCell(grid, row, "Name")};
        const QString why = UseRefusal(conn, table, d.id, d.code, d.name, tabs);
        if (why.isEmpty())
            doomed << d;
        else
            refused << why;
    }
    TellKept(refused, grid.window());
    if (doomed.isEmpty())
        return false;

    db::Transaction tx(conn);
    bool ok = true;
    for (const Doomed& d : doomed) {
        ok = conn.Execute(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID =?"), {d.id})
             && ObjectDelRel(conn, gridType, d.id);
        if (ok && withDependants) {
            // Bills are kept: a record that bills name was refused above.
            for (const PropTab& tab : tabs) {
                // Only tabs with OrderType 0 are cleared by ObjID. The record's own table is left
                // out, as its row has just been deleted by ID.
                if (tab.OrderType == 0 && tab.TableName.compare(table, Qt::CaseInsensitive) != 0)
                    ok = CheckedName(tab.TableName)
                         && conn.Execute(QStringLiteral("Delete From ") + tab.TableName + QStringLiteral(" Where ObjID =?"),
                                         {d.id});
                if (!ok)
                    break;
            }
            if (ok && !childTable.isEmpty()) {
                // Child rows may refer to the record by code or by ID, so both are tried. The
                // column must exist first: without it DocCell gave an empty code or 0, and the
                // delete would hit rows that have nothing to do with this record.
                if (grid.ColIndex(QStringLiteral("Code")) > 0)
                    ok = conn.Execute(QStringLiteral("Delete From ") + childTable + QStringLiteral(" Where BillCode =?"),
                                      {d.code});
                if (ok && grid.ColIndex(QStringLiteral("ID")) > 0)
                    ok = conn.Execute(QStringLiteral("Delete From ") + childTable + QStringLiteral(" Where PID =?"),
                                      {d.id});
            }
        }
        if (!ok)
            break;
    }
    if (!ok || !tx.Commit()) {
        // Both texts are read before the rollback, so that they describe the statement that failed
        // and not the rollback.
        const QString error = conn.LastErrorText();
        const QString told = conn.FailureMessageWithReason(QStringLiteral("删除失败"));
        tx.Rollback();
        WriteErrLog(kDocModule, QStringLiteral("ObjectDel"), table, error);
        msgbox::Warn(told, grid.window());
        return false;
    }
    // The log and the grid follow only after the commit, so a failed deletion leaves the rows on
    // screen.
    for (const Doomed& d : doomed) {
        startup::AddLogInfoEx(conn, startup::LogContext::FromGlobals(), d.code, QStringLiteral("删除"),
                              QStringLiteral("删除") + d.code + d.name, 1);
        grid.RemoveItem(d.row);
    }
    RefreshOrderNo(grid, 0, 0, true, &conn, table);
    return true;
}

// Deletes the records whose cell in column colKey is empty, for instance lines left without a
// code. Returns false when the column is missing, the table name is malformed, no row qualifies or
// the deletion fails.
bool ObjectDelNull(grid::Grid& grid, const QString& table, const QString& colKey, db::Connection* connection)
{
    const int col = grid.ColIndex(colKey);
    if (col <= 0 || !CheckedName(table))
        return false;
    db::Connection& conn = connection ? *connection : *gDbAdo;
    QList<int> rows;
    QStringList refused;
    // Walking upwards collects the row numbers in descending order, which the RemoveItem loop at
    // the end relies on.
    for (int r = grid.Rows() - 1; r >= grid.FixedRows(); --r) {
        if (!grid.TextMatrix(r, col).isEmpty())
            continue;
        const QString why =
            UseRefusal(conn, table, DocCell(grid, r, "ID").toInt(), DocCell(grid, r, "Code"), DocCell(grid, r, "Name"), {});
        if (why.isEmpty())
            rows << r;
        else
            refused << why;
    }
    TellKept(refused, grid.window());
    if (rows.isEmpty())
        return false;
    db::Transaction tx(conn);
    // Without an active transaction no delete is tried, and the failure branch below reports it.
    bool ok = tx.IsActive();
    for (int r : rows) {
        if (!ok)
            break;
        // The ID can still be read from the grid by row number because no row is removed before
        // the commit.
        ok = conn.Execute(QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID=?"),
                          {DocCell(grid, r, "ID").toInt()});
    }
    if (!ok || !tx.Commit()) {
        const QString error = conn.LastErrorText();
        const QString told = conn.FailureMessageWithReason(QStringLiteral("删除失败"));
        tx.Rollback();
        WriteErrLog(kDocModule, QStringLiteral("ObjectDelNull"), {}, error);
        msgbox::Warn(told, grid.window());
        return false;
    }
    for (int r : rows)
        grid.RemoveItem(r);
    RefreshOrderNo(grid, 0, 0, true, &conn, table);
    return true;
}

// ------------------------------------------------------------------ small services

void GetDupSql(const QString& colKey, grid::Grid& grid, const QString& table)
{
    // Both names are spliced into the query, so a malformed one leaves the grid as it was.
    if (!db::sql::IsIdentifier(colKey) || !db::sql::IsIdentifier(table))
        return;
    // Loads every row whose key occurs more than once, not one row per key. With keys A, A and B,
    // both A rows appear and B does not. NULL keys are left out, because IN does not match NULL.
    LoadGridBySQL(grid, *gDbAdo,
                  QStringLiteral("  select * from ") + table + QStringLiteral("  where ") + colKey
                      + QStringLiteral(" in ( select ") + colKey + QStringLiteral("  from ") + table
                      + QStringLiteral(" group by ") + colKey + QStringLiteral("   having(count(*))>1 )"),
                  true, 0, true);
}

// Translates a front desk command into the message number of an edition, or 0 if the command is
// none of the ten steps. A nonzero hotelFlag forces edition 21 whatever gSoftID holds.
int MapEditionMsgID(int commandId, int hotelFlag)
{
    using shell::FrontDeskStep;
    static const FrontDeskStep steps[] = {FrontDeskStep::OpenRoom,     FrontDeskStep::Booking,
                                          FrontDeskStep::AddConsumption, FrontDeskStep::Deposit,
                                          FrontDeskStep::CheckOut,     FrontDeskStep::JoinRooms,
                                          FrontDeskStep::ReleaseRooms, FrontDeskStep::ChangeRoom,
                                          FrontDeskStep::ExpenseBill,  FrontDeskStep::CounterSale};
    // Paired with steps by index, so both arrays and the loop limit of 10 must change together.
    static const int tails[] = {2, 1, 3, 4, 5, 6, 7, 10, 8, 9};
    const int edition = hotelFlag != 0 ? 21 : gSoftID;
    for (int i = 0; i < 10; ++i) {
        if (shell::StepId(steps[i]) != commandId)
            continue;
        // Counter sale does not follow the edition's own base: editions 21, 22 and 24 share 2209,
        // and the others use 2609.
        if (steps[i] == FrontDeskStep::CounterSale)
            return (edition == 21 || edition == 22 || edition == 24) ? 2209 : 2609;
        // Editions other than 21, 22 and 24 use base 26. A deposit has tail 4, giving 2104 in
        // edition 21 and 2604 in edition 23; a room change has tail 10, giving 2110 and 2610.
        const int base = (edition == 21 || edition == 22 || edition == 24) ? edition : 26;
        return base * 100 + tails[i];
    }
    return 0;
}

// ------------------------------------------------------------------ pickers

bool ShowTypeDetailPicker(forms::ControlItems& items, forms::ControlItem& item)
{
    return !forms::PickTypeDetail(items, item, false).isEmpty();
}

// Collects the equipment IDs issued to a project, repeating an ID if the view does. A failed query
// is logged and yields an empty list, just like a project without equipment.
QList<int> GetProjSBIndex(db::Connection& conn, const QString& projectName)
{
    QList<int> ids;
    if (auto rs = conn.OpenRecordset(QStringLiteral("Select ObjID From v_Equip_IODOut Where ProjName=?"), {projectName}))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            ids << rs->Int(QStringLiteral("ObjID"));
    else
        WriteErrLog(kDocModule, QStringLiteral("GetProjSBIndex"), projectName, conn.LastErrorText());
    return ids;
}

// Offers to hide a project once its issued equipment is back at the base. Hiding sets SBIOType to
// 1 on the HTB rows of that name, and only after the user agrees.
void UpdateHTSBIOType(const QString& projectName, QWidget* owner)
{
    if (!gDbAdo)
        return;
    db::Connection& conn = *gDbAdo;
    auto hidden = conn.OpenRecordset(QStringLiteral("Select ID From HTB Where SBIOType=1 And Name=?"), {projectName});
    if (!hidden) {
        WriteErrLog(kDocModule, QStringLiteral("UpdateHTSBIOType"), projectName, conn.LastErrorText());
        return;
    }
    // A project that is already hidden is not asked about again.
    if (hidden->RecordCount() > 0)
        return;
    const QList<int> ids = GetProjSBIndex(conn, projectName);
    if (!ids.isEmpty()) {
        QStringList list;
        for (int id : ids)
            list << QString::number(id);
        // The IDs are integers formatted here, so they can go straight into the list: 4 and 9
        // become In(4,9). The address stays a bound parameter.
        auto away = conn.OpenRecordset(QStringLiteral("Select ID From EquipMent Where ID In(") + list.join(QLatin1Char(','))
                                       + QStringLiteral(") And Address<>?"),
                                       {QStringLiteral("基地")});
        if (!away) {
            WriteErrLog(kDocModule, QStringLiteral("UpdateHTSBIOType"), projectName, conn.LastErrorText());
            return;
        }
        // A single item with another address is enough to end here without a question.
        if (away->RecordCount() > 0)
            return;
    }
    if (!msgbox::AskYesNo(QStringLiteral("项目[") + projectName + QStringLiteral("]所出库的设备已经全部归还到基地，是否隐藏该项目？"),
                          owner))
        return;
    if (!conn.Execute(QStringLiteral("Update HTB Set SBIOType=1 Where Name=?"), {projectName})) {
        WriteErrLog(kDocModule, QStringLiteral("UpdateHTSBIOType"), projectName, conn.LastErrorText());
        msgbox::Warn(conn.FailureMessageWithReason(QStringLiteral("隐藏项目失败")), owner);
    }
}

}  // namespace records
