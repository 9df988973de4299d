/*
 * Carries selected rows between two grids, matching columns by key. GridCopySrcToDst turns rows
 * into goods lines through the registered goods hooks and reports the outcome. GridSelSrcToDst and
 * GridSelDstToSrc form a pair for picking rows and putting them back: the first hides a copied row
 * and notes its index in the new row, the second reads the note to show it again. The note is a
 * plain row index, so the source's rows must keep their places in between.
 */
#include "grids/GridCopyRows.h"

#include "foundation/ErrorLog.h"
#include "grids/GoodsLineHooks.h"
#include "grids/GridRowOps.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"

#include <QColor>
#include <QLatin1Char>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

// Source column and destination column of every key the destination holds at
// an index above 0.
QList<QPair<int, int>> MatchingColumns(const grid::Grid& src, const grid::Grid& dst)
{
    // Pairs are worked out once per call and reused for each row, which spares a key lookup per
    // cell.
    QList<QPair<int, int>> pairs;
    for (int c = src.FixedCols(); c < src.Cols(); ++c) {
        const QString key = src.ColKey(c);
        if (key.isEmpty())
            continue;
        const int d = dst.ColIndex(key);
        if (d > 0)
            pairs.append({c, d});
    }
    return pairs;
}

void CopyCells(const grid::Grid& src, int srcRow, grid::Grid& dst, int dstRow, const QList<QPair<int, int>>& cols)
{
    for (const auto& [s, d] : cols)
        dst.SetTextMatrix(dstRow, d, src.TextMatrix(srcRow, s));
}

// The column of the key when it stands above index 0, else -1.
int DataCol(const grid::Grid& grid, const QString& key)
{
    const int c = grid.ColIndex(key);
    return c > 0 ? c : -1;
}

}  // namespace

void GridCopySrcToDst(grid::Grid& src, grid::Grid& dst, int byCode)
{
    const auto cols = MatchingColumns(src, dst);
    const QList<int> rows = SelectedRowList(src);
    if (rows.isEmpty())
        return;
    const grids::GoodsLineHooks& goods = grids::goodsLineHooks();
    int codeCol = DataCol(src, QStringLiteral("CLCode"));
    // "Code" stands in only when the source has no "CLCode" at all; a "CLCode" at index 0 leaves
    // codeCol at -1.
    if (codeCol < 0 && src.ColIndex(QStringLiteral("CLCode")) < 0)
        codeCol = DataCol(src, QStringLiteral("Code"));
    const int amountCol = DataCol(src, QStringLiteral("Amount"));
    const int priceCol = DataCol(src, QStringLiteral("Price"));
    const int remarkCol = DataCol(src, QStringLiteral("Remark"));

    int count = 0;
    QStringList refused;
    for (const int r : rows) {
        QString code;
        // Without a code column the catalogue check is skipped and the code stays empty.
        if (codeCol > 0) {
            code = src.TextMatrix(r, codeCol);
            // With no hook registered, every code counts as unknown and its row is refused.
            if (!goods.isExistMtlCode || !goods.isExistMtlCode(code)) {
                // The row list was taken before the loop, so changing the selection here does not
                // disturb it.
                src.SetIsSelected(r, false);
                src.SetCellBackColor(r, src.FixedCols(), r, src.Cols() - 1, QColor(Qt::red));
                refused << code;
                continue;
            }
        }
        // Appended only after the check, so a refused row leaves no blank line behind.
        const int row = dst.AppendRow();
        if (byCode != 0) {
            // A column the source lacks leaves its override unset, while an empty remark cell
            // still sets an empty remark.
            grids::GoodsLineOverrides overrides;
            if (amountCol > 0)
                overrides.amount = grid::LeadingNumber(src.TextMatrix(r, amountCol));
            if (priceCol > 0)
                overrides.price = grid::LeadingNumber(src.TextMatrix(r, priceCol));
            if (remarkCol > 0)
                overrides.remark = src.TextMatrix(r, remarkCol);
            if (goods.loadLineByCode)
                goods.loadLineByCode(dst, row, code, overrides);
        } else {
            // The cells must be filled first, because readRowToLine builds the goods line from
            // them.
            CopyCells(src, r, dst, row, cols);
            if (goods.readRowToLine)
                goods.readRowToLine(dst, row);
        }
        ++count;
    }
    // With three rows selected and the code A9 unknown, the message counts 2 and names A9.
    QString text = QStringLiteral("成功导入") + QString::number(count) + QStringLiteral("条记录!");
    if (!refused.isEmpty())
        text += QStringLiteral("\r\n以下编码 ") + refused.join(QLatin1Char(',')) +
                QStringLiteral(" 在系统中的基本商品资料不存在，无法导入");
    msgbox::Info(text, dst.window());
}

void GridSelSrcToDst(grid::Grid& src, grid::Grid& dst, bool all, bool move)
{
    const auto cols = MatchingColumns(src, dst);
    const QList<int> rows = SelectedRowList(src);
    if (rows.isEmpty())
        return;
    const int srcCode = src.ColIndex(QStringLiteral("Code"));
    const int dstCode = dst.ColIndex(QStringLiteral("Code"));
    // Duplicates are told by code, so both grids need the column; index 0 is good enough here.
    if (srcCode < 0 || dstCode < 0) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("GridSelSrcToDst"), {}, QStringLiteral("no column Code"));
        return;
    }
    // From the last selected row up, so that removing rows leaves the indexes
    // still to be handled as they are.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const int r = *it;
        // Rows appended earlier in this loop are found too: of two source rows with one code, the
        // lower is copied and the upper only shows that copy. This comes before the leaf test, so
        // it also holds for group rows.
        const int found = dst.FindRow(src.TextMatrix(r, srcCode), dst.FixedRows(), dstCode, false);
        if (found >= dst.FixedRows()) {
            dst.SetRowHidden(found, false);
            if (move)
                src.RemoveItem(r);
            continue;
        }
        if (!all) {
            const grid::GridNode node = src.GetNode(r);
            // A row at level 2 without children goes over; one at level 0, or at level 1 with
            // three children, stays. A null node counts as having no children.
            const bool leaf = src.RowOutlineLevel(r) != 0 && (node.IsNull() || node.Children() == 0);
            if (!leaf)
                continue;
        }
        const int row = dst.AppendRow();
        CopyCells(src, r, dst, row, cols);
        dst.SetCellData(row, 1, r);
        if (move)
            src.RemoveItem(r);
        else
            src.SetRowHidden(r, true);
    }
}

void GridSelDstToSrc(grid::Grid& dst, grid::Grid& src)
{
    const QList<int> rows = SelectedRowList(dst);
    // Runs upward because each removal shifts the rows below it.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QVariant link = dst.CellData(*it, 1);
        // A row that carries no note was not picked from the source and is simply removed.
        if (link.isValid()) {
            const int srcRow = link.toInt();
            // An index outside the source's present data rows is passed over, and the destination
            // row still goes.
            if (srcRow >= src.FixedRows() && srcRow < src.Rows())
                src.SetRowHidden(srcRow, false);
        }
        dst.RemoveItem(*it);
    }
}
