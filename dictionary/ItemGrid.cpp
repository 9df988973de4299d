/*
 * Builds toolbars and pop-up menus whose actions hand a key or a command id to one callback, and
 * carries record-grid edits to the database. A cell edit takes two steps: PrepareCellUpdate fills
 * a CellUpdate without writing anything, and WriteCellOrSay then executes it. Adding a row stores
 * the order of the rows through storeRowOrder, while moving one leaves that to GridGotoPos and
 * only renumbers the grid afterwards. Grid, connection and owner window come from the caller and
 * are not kept between calls.
 */
#include "dictionary/ItemGrid.h"

#include "foundation/ErrorLog.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/grid/ComboList.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/WindowClasses.h"

#include <QAction>
#include <QCursor>
#include <QHash>
#include <QMenu>
#include <QObject>
#include <QToolBar>
#include <QWidget>

namespace dict {

namespace {

// OrderNo of every data row is its row number, in the table and in the grid.
bool storeRowOrder(grid::Grid& grid, db::Connection& conn, const QString& table)
{
    // The table goes first: when it refuses, the loop below is not reached and writes no order
    // that was not stored.
    if (!RefreshOrderNo(grid, 0, 0, true, &conn, table))
        return false;
    const int orderCol = grid.ColIndex(QStringLiteral("OrderNo"));
    // An absent column, or one at index 0, is skipped. With one fixed row and four rows in all,
    // the cells get 1, 2 and 3.
    if (orderCol > 0)
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            grid.SetTextMatrix(r, orderCol, QString::number(r));
    return true;
}

}  // namespace

void AddToolbarButtons(QToolBar& bar, const QList<std::pair<const char*, const char*>>& buttons,
                       const std::function<void(const QString&)>& click)
{
    for (const auto& [key, caption] : buttons) {
        QAction* a = bar.addAction(QString::fromUtf8(caption));
        // The lambda outlives this call, so it holds its own copies of the key and the callback;
        // references would dangle.
        const QString k = QString::fromLatin1(key);
        a->setObjectName(k);
        QObject::connect(a, &QAction::triggered, &bar, [click, k] { click(k); });
    }
}

QMenu* BuildCommandMenu(QWidget* owner, const QList<MenuEntry>& entries, const std::function<void(int)>& run,
                        int checkedId, bool checked)
{
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("Popup"));
    for (const MenuEntry& e : entries) {
        // The first entry gets no line above it even when it is marked as a new group.
        if (e.newGroup && !menu->isEmpty())
            menu->addSeparator();
        QAction* a = menu->addAction(QString::fromUtf8(e.caption));
        a->setData(e.id);
        // setChecked raises toggled, not triggered, so ticking the entry here does not run its
        // command.
        if (checkedId != 0 && e.id == checkedId) {
            a->setCheckable(true);
            a->setChecked(checked);
        }
        const int id = e.id;
        QObject::connect(a, &QAction::triggered, menu, [run, id] { run(id); });
    }
    return menu;
}

void PopUpAtCursor(QMenu* menu)
{
    // popup returns while the menu is still open, so the menu must be on the heap. It deletes
    // itself on closing; the caller must not keep the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

int MoveKindOfKey(const QString& key)
{
    // Only these spellings match: "TOP" falls through to 0, which MoveItemRow refuses because its
    // word table has no 0.
    if (key == QStringLiteral("Top") || key == QStringLiteral("First") || key == QStringLiteral("top")
        || key == QStringLiteral("first"))
        return 4;
    if (key == QStringLiteral("Up") || key == QStringLiteral("up"))
        return 2;
    if (key == QStringLiteral("Down") || key == QStringLiteral("down"))
        return 3;
    if (key == QStringLiteral("Bottom") || key == QStringLiteral("Last") || key == QStringLiteral("bottom")
        || key == QStringLiteral("last"))
        return 5;
    return 0;
}

bool PrepareCellUpdate(grid::Grid& grid, int row, int col, const QString& table, QWidget* owner, const QString& proc,
                       CellUpdate& update)
{
    const int idCol = grid.ColIndex(QStringLiteral("ID"));
    // A missing ID column and an ID text that is no whole number end alike: there is no record to
    // address, so nothing is prepared.
    const auto id = idCol >= 0 ? ReadWholeNumber(grid.TextMatrix(row, idCol)) : std::nullopt;
    if (!id) {
        WriteErrLog(owner, proc, QString(), QStringLiteral("the row has no ID"));
        return false;
    }
    QString text = grid.EditText();
    const int dataType = grid.ColDataType(col);
    const QString list = grid.ColComboList(col);
    // In a numeric list column the edit text is the entry shown, so it is turned into the stored
    // code before StoredCellValue tests for a number. A list of just "..." leaves the text as
    // typed.
    if (grid::IsNumericType(dataType) && !list.isEmpty() && list != QStringLiteral("..."))
        text = grid::ComboList(list).StoredValue(text);
    const auto value = StoredCellValue(dataType, text);
    if (!value) {
        msgbox::Warn(NotANumberMessage(grid.TextMatrix(0, col)), owner);
        return false;
    }
    // The caller's struct is filled only after both checks passed; on false it is unchanged.
    update.table = table;
    update.column = grid.ColKey(col);
    update.value = *value;
    update.id = *id;
    return true;
}

bool WriteCellOrSay(db::Connection& conn, const CellUpdate& update, QWidget* owner, const QString& proc)
{
    QString error;
    if (WriteCell(conn, update, &error))
        return true;
    // The log and the user get different texts for the same error, each made from the connection
    // and the reason.
    WriteErrLog(owner, proc, update.column, WriteFailedLogText(conn, error));
    msgbox::Warn(WriteFailedMessage(conn, error), owner);
    return false;
}

int AddItemRow(grid::Grid& grid, db::Connection& conn, const QString& table, const QString& parentField,
               const QVariant& parentValue)
{
    if (!db::sql::IsIdentifier(table))
        return 0;
    const int row = GridAddRecord(grid, grid::NodeRelation::NextSibling, conn, table, parentField, parentValue);
    if (row <= 0)
        return 0;
    // The record already exists here, so a failed order store only warns; the row is still
    // selected and returned.
    if (!storeRowOrder(grid, conn, table))
        msgbox::Warn(conn.FailureMessageWithReason(QStringLiteral("修改没有保存")));
    grid.SetRow(row);
    return row;
}

bool MoveItemRow(grid::Grid& grid, db::Connection& conn, const QString& table, int moveKind)
{
    // The way back from MoveKindOfKey to the words GridGotoPos takes: "Bottom" becomes 5 and then
    // "last".
    static const QHash<int, QString> words = {{4, QStringLiteral("first")},
                                              {2, QStringLiteral("up")},
                                              {3, QStringLiteral("down")},
                                              {5, QStringLiteral("last")}};
    if (!words.contains(moveKind) || !db::sql::IsIdentifier(table))
        return false;
    if (!GridGotoPos(grid, words.value(moveKind), conn, table))
        return false;
    RefreshRowNo(grid);
    return true;
}

void ExportGrid(QWidget* owner, grid::Grid& grid, const QString& caption)
{
    // Owner and grid travel as pointers, so the routine works on the live grid. The routine is
    // found by name at run time, and a failed call is only logged.
    if (!shell::RunRoutine(QStringLiteral("ProcExport"),
                           {QVariant::fromValue<QObject*>(owner), QVariant::fromValue<QObject*>(&grid), caption}))
        WriteErrLog(owner, QStringLiteral("ExportGrid"), caption, QStringLiteral("没有登记导出的例程"));
}

}  // namespace dict
