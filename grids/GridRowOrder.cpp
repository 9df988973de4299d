/*
 * Moves rows in a grid and makes their order numbers follow, a row's index being its order number.
 * ProcGridMove moves a tree node and has RefreshOrderNo renumber the rows affected, while
 * GridGotoPos moves a plain row and rewrites the order of the entire grid itself. Both write under
 * one transaction and put the grid back when writing fails, so that grid and records keep the same
 * order. GridMoveRow does the plain move without a database. Row objects are reached through the
 * accessors registered in grids::RowRecord.
 */
#include "grids/GridRowOrder.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "foundation/PointerGuard.h"
#include "grids/GridServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"

#include <QApplication>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace {

// Wait pointer and no drawing while rows move.
class MoveGuard {
public:
    // Drawing is switched back on in the destructor, so each return of the function that holds the
    // guard restores it.
    explicit MoveGuard(grid::Grid& grid) : mGrid(grid) { mGrid.SetRedraw(false); }
    ~MoveGuard() { mGrid.SetRedraw(true); }

private:
    // Members are destroyed after the destructor's body has run, so the grid draws again before
    // the wait pointer goes.
    PointerGuard mBusy{Qt::WaitCursor};
    grid::Grid& mGrid;
};

// The row a position word moves the current row to.
int TargetRow(const grid::Grid& grid, const QString& position)
{
    // The result is clamped to the data rows: with rows 1 to 9 and row 9 current, "next" gives
    // min(9, 10) = 9. An unknown word gives the current row, which makes the move a move onto
    // itself.
    const QString word = position.toLower();
    const int current = grid.Row();
    const int first = grid.FixedRows();
    const int last = grid.Rows() - 1;
    if (word == QLatin1String("first") || word == QLatin1String("top"))
        return first;
    if (word == QLatin1String("pre") || word == QLatin1String("up"))
        return qMax(first, current - 1);
    if (word == QLatin1String("next") || word == QLatin1String("down"))
        return qMin(last, current + 1);
    if (word == QLatin1String("last") || word == QLatin1String("bottom"))
        return last;
    return current;
}

void MoveCurrentRow(grid::Grid& grid, const QString& position)
{
    const int current = grid.Row();
    // The target is worked out from the current row, so it must be known before the row is moved.
    const int target = TargetRow(grid, position);
    grid.SetRowPosition(current, target);
    grid.SetRow(target);
    grid.ShowCell(target, grid.Col());
    // A row that ends up at or below the bottom visible row is made the top one, which brings it
    // fully into view.
    if (grid.Row() >= grid.BottomRow())
        grid.SetTopRow(grid.Row());
}

// The record id of a row: its object's ID, its RowData, or its ID column.
qint64 RowRecordId(const grid::Grid& grid, int row)
{
    // A registered object decides alone, even if its ID is 0. Otherwise RowData is read as a
    // number, and the ID column is asked only when that gives 0. Column 0 is passed over because
    // it holds row numbers, not IDs. The callers take 0 to mean that the row names no record.
    const QVariant data = grid.RowData(row);
    if (const grids::RowRecordAccess* access = grids::RowRecord(data))
        return access->id(data);
    qint64 id = data.toLongLong();
    const int idCol = grid.ColIndex(QStringLiteral("ID"));
    if (id == 0 && idCol > 0)
        id = qint64(grid::LeadingNumber(grid.TextMatrix(row, idCol)));
    return id;
}

// Column 0 and the row objects of rows first..last take their positions, as
// the order was before a move whose writing failed.
void NumberRows(grid::Grid& grid, int first, int last)
{
    for (int r = first; r <= last; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        const QVariant data = grid.RowData(r);
        if (const grids::RowRecordAccess* access = grids::RowRecord(data))
            access->setOrderNo(data, r);
    }
}

}  // namespace

bool ProcGridMove(grid::Grid& grid, int moveType, bool save, db::Connection* conn, const QString& table)
{
    MoveGuard guard(grid);
    const int current = grid.Row();
    const grid::GridNode node = grid.GetNode(current);
    // As long as first stays -1 nothing has moved, so no order is written and the call returns
    // true. That covers a missing node, an unknown move type, the first data row moving up and the
    // last sibling moving down.
    int first = -1;
    int last = -1;
    int movedTo = current;
    if (node) {
        switch (moveType) {
        case 2:
            if (current == grid.FixedRows())
                break;
            // In a flat list, moving row 5 up swaps it with row 4, so only rows 4 and 5 need new
            // numbers.
            first = current - 1;
            last = current;
            movedTo = node.Move(grid::NodeMove::Up);
            break;
        case 3:
            if (node.GetNode(grid::NodeRelation::LastSibling).Row() == current)
                break;
            first = current;
            last = current + 1;
            movedTo = node.Move(grid::NodeMove::Down);
            break;
        case 4:
            // A move to the front pushes the rows it passes one place down, so the range starts at
            // the first data row and ends where the node stood.
            first = grid.FixedRows();
            last = current;
            movedTo = node.Move(grid::NodeMove::First);
            break;
        case 5:
            first = current;
            last = grid.Rows() - 1;
            movedTo = node.Move(grid::NodeMove::Last);
            break;
        default:
            break;
        }
    }
    bool written = true;
    if (first >= 0 && !RefreshOrderNo(grid, first, last, save, conn, table)) {
        // The records keep their order: so does the grid.
        for (int steps = grid.Rows(); steps > 0 && movedTo < current; --steps) {
            const int next = grid.GetNode(movedTo).Move(grid::NodeMove::Down);
            if (next == movedTo)
                break;
            movedTo = next;
        }
        for (int steps = grid.Rows(); steps > 0 && movedTo > current; --steps) {
            const int next = grid.GetNode(movedTo).Move(grid::NodeMove::Up);
            if (next == movedTo)
                break;
            movedTo = next;
        }
        // RefreshOrderNo may have rewritten part of column 0 before it failed, so the numbers are
        // set again once the rows are back.
        NumberRows(grid, first, last);
        written = false;
    }
    if (grid.SelectedRows() > 0)
        grid.SetRow(grid.SelectedRow(0));
    return written;
}

bool RefreshOrderNo(grid::Grid& grid, int firstRow, int lastRow, bool save, db::Connection* conn,
                    const QString& table)
{
    grids::ProgressGuard progress(QStringLiteral("正在更新 序号"));
    const QString tableName = table.isEmpty() ? grid.CellData(1, 1).toString() : table;
    if (firstRow == 0)
        firstRow = grid.FixedRows();
    if (lastRow == 0)
        lastRow = grid.Rows() - 1;
    // Table and connection matter only when saving; without save a null conn is allowed. The table
    // name is checked because it goes into the statement as plain text, where a parameter cannot
    // stand.
    if (save && (!conn || !db::sql::IsIdentifier(tableName))) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("RefreshOrderNo"), tableName, QStringLiteral("表名无效"));
        return false;
    }
    // The transaction exists only when saving, and it spans the whole loop, so one failing row
    // keeps the others from being stored too.
    std::optional<db::Transaction> transaction;
    if (save) {
        transaction.emplace(*conn);
        if (!transaction->IsActive()) {
            WriteErrLog(errlog::kGridEx, QStringLiteral("RefreshOrderNo"), tableName, conn->LastErrorText());
            return false;
        }
    }
    const QString update = QStringLiteral("update ") + tableName + QStringLiteral(" set OrderNo=? where id=?");
    const int span = lastRow == firstRow ? 1 : lastRow - firstRow;
    for (int r = firstRow; r <= lastRow; ++r) {
        grid.SetTextMatrix(r, 0, QString::number(r));
        if (save) {
            // Every row that names a record must reach it, or none is written;
            // a row naming none (a total row) finds nothing to renumber.
            const qint64 id = RowRecordId(grid, r);
            // With id 0 the update may match no record and still count as done. For a real ID,
            // zero affected rows means its record is gone, and the whole renumbering fails.
            if (!conn->Execute(update, {r, id}) || (id != 0 && conn->RowsAffected() == 0)) {
                WriteErrLog(errlog::kGridEx, QStringLiteral("RefreshOrderNo"), tableName,
                            QStringLiteral("ID=%1: ").arg(id) + conn->LastErrorText());
                return false;
            }
        }
        grids::ProgressValue((r - firstRow + 1) * 100 / span);
    }
    if (transaction && !transaction->Commit()) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("RefreshOrderNo"), tableName, conn->LastErrorText());
        return false;
    }
    // The row objects follow only what was stored.
    if (save)
        for (int r = firstRow; r <= lastRow; ++r) {
            const QVariant data = grid.RowData(r);
            if (const grids::RowRecordAccess* access = grids::RowRecord(data))
                access->setOrderNo(data, r);
        }
    return true;
}

bool GridGotoPos(grid::Grid& grid, const QString& position, db::Connection& conn, const QString& table)
{
    const int idCol = grid.ColIndex(QStringLiteral("ID"));
    const int orderCol = grid.ColIndex(QStringLiteral("OrderNo"));
    if (idCol < 0 || orderCol < 0 || !db::sql::IsIdentifier(table)) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("GridGotoPos"), table, QStringLiteral("网格没有 ID 或 OrderNo 列"));
        return false;
    }
    // Only a data row moves: a header row would carry its captions in among the records.
    if (grid.Row() < grid.FixedRows() || grid.Row() >= grid.Rows()) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("GridGotoPos"), {}, QStringLiteral("没有当前行"));
        return false;
    }
    // All IDs are checked before the first move. This is also what allows the write loop below to
    // dereference StrictNumber without testing it again.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        if (!StrictNumber(grid.TextMatrix(r, idCol))) {
            WriteErrLog(errlog::kGridEx, QStringLiteral("GridGotoPos"), {},
                        QStringLiteral("第 %1 行的 ID 不是数字").arg(r));
            return false;
        }
    // The old row and the old order texts are kept so that a failed write can be undone in the
    // grid.
    const int from = grid.Row();
    QStringList orderTexts;
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        orderTexts << grid.TextMatrix(r, orderCol);
    MoveCurrentRow(grid, position);
    grids::ProgressGuard progress(QStringLiteral("正在进行新的排序，请稍后！"));
    db::Transaction transaction(conn);
    const QString update = QStringLiteral("Update ") + table + QStringLiteral(" Set OrderNo=? Where ID=? ");
    // If the transaction did not start, the loop is skipped and control goes straight to the
    // restoring branch.
    bool written = transaction.IsActive();
    for (int r = grid.FixedRows(); written && r < grid.Rows(); ++r) {
        grid.SetTextMatrix(r, orderCol, QString::number(r));
        // Each row must reach a record here; unlike in RefreshOrderNo, a row that matches none
        // makes the move fail.
        written = conn.Execute(update, {r, qint64(*StrictNumber(grid.TextMatrix(r, idCol)))}) && conn.RowsAffected() > 0;
    }
    written = written && transaction.Commit();
    if (!written) {
        // Nothing was stored: the grid shows the order as it was.
        WriteErrLog(errlog::kGridEx, QStringLiteral("GridGotoPos"), table, conn.LastErrorText());
        transaction.Rollback();
        const int to = grid.Row();
        // The row goes back first, because the saved texts belong to positions in the old order.
        // The list starts at the first data row: with one header row, row 3 takes entry 2.
        grid.SetRowPosition(to, from);
        grid.SetRow(from);
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
            grid.SetTextMatrix(r, orderCol, orderTexts.value(r - grid.FixedRows()));
    }
    return written;
}

bool GridMoveRow(grid::Grid& grid, const QString& position)
{
    if (grid.Row() < grid.FixedRows())
        return false;
    MoveCurrentRow(grid, position);
    RefreshRowNo(grid);
    return true;
}

void RefreshRowNo(grid::Grid& grid)
{
    // Counting starts at 1 below the headers: with two header rows, row 2 gets number 1.
    // RefreshOrderNo writes the plain row index instead, and the two agree only with a single
    // header row.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        grid.SetTextMatrix(r, 0, QString::number(r - grid.FixedRows() + 1));
}
