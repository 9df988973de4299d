/*
 * Removes selected rows either from the grid alone or from the database first and then from the
 * grid. The database path runs in a fixed order: the question, the checks of names and rows, one
 * transaction for the deletes, and the removal of grid rows only after the commit, so that a
 * failure before that leaves the grid's rows in place. That path takes just the rows that are
 * selected; a caller that wants whole subtrees deleted has to call SelectChildRows first, whereas
 * the grid-only path does so itself.
 */
#include "grids/GridDelete.h"

#include "foundation/ErrorLog.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSums.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Transaction.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
constexpr int kListedRows = 8;

// Follows the sibling chain of the node's children and recurses depth first. The node's own row is
// not touched, so clearing a subtree leaves the node itself selected.
void SelectSubtree(grid::Grid& grid, const grid::GridNode& node, bool select)
{
    for (grid::GridNode child = node.GetNode(grid::NodeRelation::FirstChild); !child.IsNull();
         child = child.GetNode(grid::NodeRelation::NextSibling)) {
        grid.SetIsSelected(child.Row(), select);
        SelectSubtree(grid, child, select);
    }
}

QString Heading(const QString& message, const QString& byDefault)
{
    return message.isEmpty() ? byDefault + QString(25, QLatin1Char(' ')) : message + QString(9, QLatin1Char(' '));
}

bool DeleteWithRecords(grid::Grid& grid, db::Connection& conn, const QString& table, const QString& childTable,
                       bool protectionLifted, bool totals, const QString& proc)
{
    QString message;
    QList<int> rows;
    if (!ShowDelMsg(grid, message, rows))
        return false;
    const QString context = QStringLiteral("strTablName:=") + table;
    // Table names cannot be bound as parameters and are pasted into the statements below, so each
    // has to be a plain identifier. An empty child table means that there are no child records to
    // delete.
    if (!db::sql::IsIdentifier(table) || (!childTable.isEmpty() && !db::sql::IsIdentifier(childTable))) {
        WriteErrLog(errlog::kGridEx, proc, context, QStringLiteral("not a table name"));
        return false;
    }
    const int idCol = grid.ColIndex(QStringLiteral("ID"));
    if (idCol < 0) {
        WriteErrLog(errlog::kGridEx, proc, context, QStringLiteral("the grid has no column ID"));
        return false;
    }
    const int sysCol = grid.ColIndex(QStringLiteral("IsSys"));

    // Every row is checked before any is deleted, from the last to the first.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // The ids follow the sorted rows: for rows 4, 7 and 9 the list holds the ids of 9, 7 and 4.
    QList<qint64> ids;
    for (const int r : rows) {
        const auto id = ReadWholeNumber(grid.TextMatrix(r, idCol));
        if (!id) {
            WriteErrLog(errlog::kGridEx, proc, context, QStringLiteral("row %1: ID is not a number").arg(r));
            return false;
        }
        // Without an IsSys column to the right of column 0 no row counts as protected. Where there
        // is one, a value that cannot be read stops the whole delete just as a set one does.
        if (!protectionLifted && sysCol > 0) {
            const auto isSys = ReadBoolText(grid.TextMatrix(r, sysCol));
            if (!isSys) {
                WriteErrLog(errlog::kGridEx, proc, context, QStringLiteral("row %1: IsSys is not a truth value").arg(r));
                return false;
            }
            if (*isSys) {
                msgbox::Warn(QStringLiteral("不能删除系统初始化数据！"), grid.window());
                return false;
            }
        }
        ids << *id;
    }

    db::Transaction tx(conn);
    // A transaction that did not start skips the loop and ends in the failure branch below.
    bool ok = tx.IsActive();
    for (const qint64 id : ids) {
        if (!ok)
            break;
        ok = conn.Execute(QStringLiteral("Delete From %1 Where ID = ?").arg(table), {id});
        if (ok && !childTable.isEmpty())
            ok = conn.Execute(QStringLiteral("Delete From %1 Where ObjID = ?").arg(childTable), {id});
    }
    if (!ok || !tx.Commit()) {
        // The error text is fetched before the rollback, so that it still belongs to the statement
        // that failed.
        const QString error = conn.LastErrorText();
        tx.Rollback();
        WriteErrLog(errlog::kGridEx, proc, context, error);
        msgbox::Warn(QStringLiteral("删除失败：") + error, grid.window());
        return false;
    }

    // The order from the highest row down matters: with 9, 7 and 4, removing 9 leaves the numbers
    // 7 and 4 valid, while starting at 4 would shift the other two.
    for (const int r : rows)
        grid.RemoveItem(r);
    if (totals)
        UpdateGridSumRow(grid);
    // A table without an order (the operation log) keeps its rows as they are.
    if (conn.TableColumns(table).contains(QStringLiteral("OrderNo"), Qt::CaseInsensitive))
        RefreshOrderNo(grid, 0, 0, true, &conn, table);
    return true;
}

}  // namespace

void SelectChildRows(grid::Grid& grid, bool select)
{
    // The list is taken once, before the loop, so rows selected on the way are not visited again;
    // SelectSubtree has already gone through their children.
    for (const int r : SelectedRowList(grid)) {
        const grid::GridNode node = grid.GetNode(r);
        if (!node.IsNull() && node.Children() > 0)
            SelectSubtree(grid, node, select);
    }
}

bool GridDelSelRows(grid::Grid& grid, const QString& message, int colIndex)
{
    if (grid.Editable() == grid::Edit::None)
        return false;
    // Nothing to delete: a header row current, or no data row selected
    // (header rows never are).
    if (grid.SelectedRows() == 0 || grid.Row() < grid.FixedRows()) {
        msgbox::Warn(QStringLiteral("请选定要删除的行！"), grid.window());
        return false;
    }
    const QList<int> selected = SelectedRowList(grid);
    QString list;
    for (int i = 0; i < selected.size() && i < kListedRows; ++i) {
        const int r = selected[i];
        if (colIndex == 0) {
            QStringList cells;
            // The cells the person sees: hidden columns keep ids and codes.
            for (int c = 1; c < grid.Cols(); ++c)
                if (!grid.ColHidden(c))
                    cells << grid.TextMatrix(r, c);
            list += cells.join(QLatin1Char(' '));
        } else {
            list += grid.TextMatrix(r, colIndex);
        }
        list += kLineEnd;
    }
    // A selection of 12 rows shows eight lines and then the dots; one of exactly eight shows no
    // dots.
    if (selected.size() > kListedRows)
        list += QStringLiteral("...") + kLineEnd;
    const QString text = Heading(message, QStringLiteral("删除下列行：")) + kLineEnd + kLineEnd + list;
    // The text is complete by now, so the question names the rows selected beforehand; the rows
    // below them join the selection here and are removed with them.
    SelectChildRows(grid, true);

    bool removed = false;
    if (msgbox::AskYesNo(text, grid.window())) {
        // The selection is read again because it may have grown by the subtrees. The ascending
        // list is walked backwards to keep the remaining row numbers valid.
        const QList<int> rows = SelectedRowList(grid);
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            grid.RemoveItem(*it);
        removed = true;
    }
    grid.SetRowSel(grid.Row());
    grid.setFocus();
    return removed;
}

bool ShowDelMsg(grid::Grid& grid, QString& message, QList<int>& rows)
{
    // Nothing to delete: no data row, or none selected (header rows never are).
    if (grid.SelectedRows() == 0 || grid.Rows() <= grid.FixedRows()) {
        msgbox::Warn(QStringLiteral("没有选中行，无法删除!"), grid.window());
        return false;
    }
    const QList<int> selected = SelectedRowList(grid);
    // Listing stops at column index 10, or at the last column of a narrower grid: with 6 columns
    // it is index 5.
    const int lastCol = qMin(10, grid.Cols() - 1);
    QString list;
    for (int i = 0; i < selected.size() && i < kListedRows; ++i) {
        for (int c = grid.FixedCols(); c <= lastCol; ++c)
            if (!grid.ColHidden(c))
                list += QLatin1Char(' ') + grid.TextMatrix(selected[i], c);
        list += kLineEnd;
    }
    const QString text =
        Heading(message, QStringLiteral("是否删除下列行？删除后数据将不可恢复：")) + kLineEnd + kLineEnd + list;
    // This is set before the answer is known: after a No the caller's message already holds the
    // list, while `rows` is still unchanged.
    message = list;
    if (msgbox::Show(text, msgbox::Buttons::YesNo, msgbox::Icon::Question, grid.window()) != msgbox::Answer::Yes)
        return false;
    rows = selected;
    return true;
}

bool GridDelFromDB(grid::Grid& grid, db::Connection& conn, const QString& table, bool protectionLifted, bool totals)
{
    // The empty child table turns the second Delete off; the last argument is the name under which
    // failures are logged.
    return DeleteWithRecords(grid, conn, table, {}, protectionLifted, totals, QStringLiteral("GridDelFromDB"));
}

bool GridDelFromDBEx(grid::Grid& grid, db::Connection& conn, const QString& table, const QString& childTable,
                     bool protectionLifted)
{
    return DeleteWithRecords(grid, conn, table, childTable, protectionLifted, false,
                             QStringLiteral("GridDelFromDBEx"));
}
