/*
 * Builds outline trees in a grid from database records. LoadGridIndex reads one level per call,
 * the roots or one node's children, and puts a low placeholder row under a new row so that it can
 * be expanded before its children are read. The placeholder's RowData tells whether children
 * exist, and LoadGridIndex and LoadGridChild decide by it whether to load. On other rows RowData
 * holds the record's ID, which the next level's query binds as its parent key. LoadGridIndexEx
 * instead reads roots and their children in one call.
 */
#include "grids/GridTree.h"

#include "foundation/ErrorLog.h"
#include "grids/GridLoad.h"
#include "grids/GridServices.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"

#include <QStringList>
#include <QVariant>

namespace {

constexpr int kPlaceholderHeight = 2;

// Names cannot be bound as query parameters, so the loaders check them here before joining them
// into SQL text. The first invalid name is logged and ends the load.
bool CheckNames(const QString& proc, const QStringList& names)
{
    for (const QString& name : names)
        if (!db::sql::IsIdentifier(name)) {
            WriteErrLog(errlog::kGridEx, proc, name, QStringLiteral("表名或字段名无效"));
            return false;
        }
    return true;
}

// Adds a node row in relation to `parent` (a header row: the first data row).
int AddChildRow(grid::Grid& grid, int relation, int parent, int height)
{
    int row;
    // Without a parent row there is no node to ask, so `relation` is ignored: the row goes in
    // ahead of the present data rows and is made a level 0 node by hand.
    if (grid.Rows() == grid.FixedRows() || parent < grid.FixedRows()) {
        grid.AddItem(QString(), grid.FixedRows());
        row = grid.FixedRows();
        grid.SetIsSubtotal(row, true);
        grid.SetRowOutlineLevel(row, 0);
    } else {
        row = grid.GetNode(parent).AddNode(static_cast<grid::NodeRelation>(relation)).Row();
    }
    // A negative height leaves the new row's height as the grid made it.
    if (row >= 0 && height >= 0)
        grid.SetRowHeight(row, height);
    return row;
}

// Writes one record into a new tree row.
void WriteTreeRow(grid::Grid& grid, const db::Recordset& rs, const QList<int>& map, int row, int level)
{
    grid.SetRowOutlineLevel(row, level);
    grid.SetTextMatrix(row, 0, QString::number(row));
    for (int i = 0; i < map.size(); ++i)
        if (map[i] >= 0)
            grid.SetTextMatrix(row, grid.FixedCols() + i, rs.Text(map[i]));
    // Must be set before the node is expanded: NodeId reads it back as the key for the child
    // queries.
    grid.SetRowData(row, rs.Int(QStringLiteral("ID")));
    grid.SetIsSubtotal(row, true);
}

int NodeId(const grid::Grid& grid, int row)
{
    return grid.RowData(row).toInt();
}

}  // namespace

int GridAddChildRow(grid::Grid& grid, int relation, int row)
{
    if (grid.Row() < 0 && grid.Rows() > grid.FixedRows())
        grid.SetRow(grid.FixedRows());
    const int current = grid.Row();
    if (row == 0)
        row = current;
    const int height = current > 0 ? grid.RowHeight(current) : -1;
    // With the current row in the header, a passed `row` is overridden too: with one fixed row the
    // parent becomes 0, and AddChildRow inserts at row 1.
    if (current < grid.FixedRows())
        row = grid.FixedRows() - 1;
    return AddChildRow(grid, relation, row, height);
}

void LoadGridIndex(grid::Grid& grid, db::Connection& conn, const QString& table, grid::GridNode node)
{
    grids::ProgressGuard progress(QStringLiteral("开始加载数据"));
    grid.SetOutlineCol(1);
    grid.SetOutlineBar(4);
    if (!CheckNames(QStringLiteral("LoadGridIndex"), {table}))
        return;
    // The last header row stands for "no parent", which AddChildRow turns into an insert at the
    // first data row.
    int parentRow = grid.FixedRows() - 1;
    int parentId = 0;
    int level = 0;
    QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID= 0 ");
    QVariantList params;
    if (node) {
        const grid::GridNode first = node.GetNode(grid::NodeRelation::FirstChild);
        if (first) {
            const int data = NodeId(grid, first.Row());
            // A first child without a placeholder mark is a real record, so expanding a node again
            // adds no duplicates.
            if (data != kPlaceholderWithChildren && data != kPlaceholderWithoutChildren)
                return;  // loaded already
            grid.RemoveItem(first.Row());
        }
        parentRow = node.Row();
        parentId = NodeId(grid, parentRow);
        level = node.Level() + 1;
        sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID=?");
        params = {parentId};
    }
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridIndex"), {}, conn.LastErrorText());
        TellReadFailed(grid, &conn);
        return;
    }
    if (rs->Eof())
        return;
    const QList<int> map = ColumnFieldMap(grid, *rs);
    const QString childTest = QStringLiteral("Select count(*) From ") + table + QStringLiteral(" Where ParentID =?");
    const int height = parentRow > 0 ? grid.RowHeight(parentRow) : -1;
    // The earlier state is put back at the end, so a caller that had already switched redrawing
    // off keeps it off.
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = AddChildRow(grid, int(grid::NodeRelation::LastChild), parentRow, height);
        WriteTreeRow(grid, *rs, map, row, level);
        grid.SetIsCollapsed(row, grid::Collapsed);
        const QVariant children = conn.Scalar(childTest, {rs->Value(QStringLiteral("ID"))});
        if (!children.isValid())
            continue;  // no placeholder when the test fails
        const int placeholder = AddChildRow(grid, int(grid::NodeRelation::FirstChild), row, grid.RowHeight(row));
        grid.SetRowHeight(placeholder, kPlaceholderHeight);
        // The mark decides which loader may fill the node later: LoadGridIndex replaces either
        // kind, LoadGridChild only the one without children.
        grid.SetRowData(placeholder, children.toInt() > 0 ? kPlaceholderWithChildren : kPlaceholderWithoutChildren);
    }
    grid.SetRedraw(redraw);
}

void LoadGridChild(grid::Grid& grid, db::Connection& conn, const QString& table, grid::GridNode node,
                   const QString& linkField, const QString& extraCondition)
{
    grids::ProgressGuard progress(QStringLiteral("开始加载数据"));
    if (!node || !CheckNames(QStringLiteral("LoadGridChild"), {table, linkField}))
        return;
    const grid::GridNode first = node.GetNode(grid::NodeRelation::FirstChild);
    if (first) {
        // Goes on only for a node with no child row or with the mark for no children; a node with
        // children in the index table, or one filled before, is left alone.
        if (NodeId(grid, first.Row()) != kPlaceholderWithoutChildren)
            return;
        grid.RemoveItem(first.Row());
    }
    const int parentRow = node.Row();
    const int level = node.Level() + 1;
    QString sql = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + linkField + QStringLiteral("=?");
    // The condition is joined as SQL text and gets no parameters of its own. An Or in it needs
    // brackets, since And binds tighter and the link to the node would cover only one side.
    if (!extraCondition.isEmpty())
        sql += QStringLiteral(" And ") + extraCondition;
    // The table must have an OrderNo field; adding each row as last child then keeps this order.
    sql += QStringLiteral(" Order By OrderNo");
    auto rs = conn.OpenRecordset(sql, {NodeId(grid, parentRow)});
    if (!rs) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridChild"), {}, conn.LastErrorText());
        TellReadFailed(grid, &conn);
        return;
    }
    if (rs->Eof())
        return;
    const QList<int> map = ColumnFieldMap(grid, *rs);
    const int height = grid.RowHeight(parentRow);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int row = AddChildRow(grid, int(grid::NodeRelation::LastChild), parentRow, height);
        WriteTreeRow(grid, *rs, map, row, level);
    }
}

void LoadGridIndexEx(grid::Grid& grid, db::Connection& conn, const QString& rootSql, const QString& childSql,
                     const QString& linkField, const QString& keyField, bool quote, const QVariantList& rootParams)
{
    grids::ProgressGuard progress(QStringLiteral("开始加载数据"));
    grid.SetOutlineCol(1);
    grid.SetOutlineBar(4);
    if (!CheckNames(QStringLiteral("LoadGridIndexEx"), {linkField, keyField}))
        return;
    auto rs = conn.OpenRecordset(rootSql, rootParams);
    if (!rs) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridIndexEx"), {}, conn.LastErrorText());
        TellReadFailed(grid, &conn);
        return;
    }
    if (rs->Eof())
        return;
    const QList<int> map = ColumnFieldMap(grid, *rs);
    // The link condition goes at the very end, so `childSql` must not close with an Order By or
    // Group By. "Select * From A" gets " Where F = ?", "Select * From A where X=1" gets " And F =
    // ?". The word counts wherever it stands, even inside a subquery.
    const QString childQuery = childSql
        + (childSql.contains(QLatin1String("where"), Qt::CaseInsensitive) ? QStringLiteral(" And ")
                                                                          : QStringLiteral(" Where "))
        + linkField + QStringLiteral(" = ?");
    for (; !rs->Eof(); rs->MoveNext()) {
        // Roots are appended below whatever the grid already holds; nothing is cleared here.
        grid.SetRows(grid.Rows() + 1);
        const int row = grid.Rows() - 1;
        WriteTreeRow(grid, *rs, map, row, 0);
        // `quote` binds the key as text, otherwise with the field's own type.
        const QVariant key = quote ? QVariant(rs->Text(keyField)) : rs->Value(keyField);
        // A failure is told once: the rest would wait and fail alike.
        if (!LoadGridBySQL(grid, conn, childQuery, false, 1, true, {key}))
            break;
    }
}

void GridDelNoChild(grid::Grid& grid)
{
    // Runs from the bottom up, because removing a row shifts those below it and a forward loop
    // would skip one.
    for (int r = grid.Rows() - 1; r >= grid.FixedRows(); --r)
        if (grid.RowOutlineLevel(r) == 0 && grid.GetNode(r).Children() == 0)
            grid.RemoveItem(r);
    // The removals leave gaps in column 0, so the remaining rows are renumbered by their index.
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        grid.SetTextMatrix(r, 0, QString::number(r));
}
