#include "grids/GridLoad.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "foundation/Percent.h"
#include "grids/GridFigures.h"
#include "grids/GridServices.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"

#include "platform/db/Dialect.h"
#include "platform/db/RowView.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVariant>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Writes the current record into the mapped columns of a row.
void WriteRow(grid::Grid& grid, const db::Recordset& rs, const QList<int>& map, int row)
{
    const int first = grid.FixedCols();
    for (int i = 0; i < map.size(); ++i)
        if (map[i] >= 0)
            grid.SetTextMatrix(row, first + i, rs.Text(map[i]));
}

// The grid's property that counts its paged loads.
constexpr const char* kPagedLoad = "pagedListLoad";

// The rows a list reads at first: more than a window shows.
constexpr int kFirstPage = 200;
// The most keys one page statement names.
constexpr int kKeysPerStatement = 500;

// Writes a record into a new row's cells: its number, its fields, its
// outline level and node flag.
void WriteNewRow(grid::Grid& grid, const db::Recordset& rs, const QList<int>& map, int row, int outlineLevel, bool nodeRows)
{
    grid.SetTextMatrix(row, 0, QString::number(row));
    WriteRow(grid, rs, map, row);
    if (nodeRows)
        grid.SetIsSubtotal(row, true);
    if (outlineLevel != 0)
        grid.SetRowOutlineLevel(row, outlineLevel);
}

// The feed of a paged list: its keys and how far they are read.
struct PagedFeed {
    std::function<db::Connection*()> conn;
    QString select;  // "Select … From table Where key In (" without the marks
    std::vector<qint64> keys;
    size_t next = 0;
    int outlineLevel = 0;
    bool nodeRows = true;
    std::function<void(int, int)> pageLoaded;
    std::function<void(grid::Grid&, db::Recordset&, int)> writeRow;

    // Appends the rows of the next `wanted` keys (rows gone since are left
    // out); whether keys are left. A failed read ends the list (logged).
    bool more(grid::Grid& grid, int wanted)
    {
        const size_t end = std::min(keys.size(), next + static_cast<size_t>(std::max(1, wanted)));
        const int first = grid.Rows();
        for (size_t from = next; from < end; from += kKeysPerStatement) {
            const size_t to = std::min(end, from + kKeysPerStatement);
            QVariantList params;
            for (size_t i = from; i < to; ++i)
                params << keys[i];
            const QString sql = select + db::sql::Marks(static_cast<int>(params.size())) + QLatin1Char(')');
            db::Connection* c = conn();
            auto rs = c ? c->OpenRecordset(sql, params) : nullptr;
            if (!rs) {
                WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), sql, c ? c->LastErrorText() : QString());
                next = keys.size();
                break;
            }
            // The rows in the list's order.
            QHash<qint64, int> at;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                at.insert(rs->Value(0).toLongLong(), rs->AbsolutePosition());
            const QList<int> map = ColumnFieldMap(grid, *rs);
            std::vector<int> found;
            for (size_t i = from; i < to; ++i)
                if (const auto it = at.constFind(keys[i]); it != at.constEnd())
                    found.push_back(*it);
            int row = grid.Rows();
            grid.SetRows(row + static_cast<int>(found.size()));
            for (int position : found) {
                rs->SetAbsolutePosition(position);
                if (writeRow)
                    writeRow(grid, *rs, row++);
                else
                    WriteNewRow(grid, *rs, map, row++, outlineLevel, nodeRows);
            }
            next = to;
        }
        next = std::max(next, end);
        if (grid.Rows() > first) {
            if (!writeRow)
                FitFigures(grid, first);
            if (pageLoaded)
                pageLoaded(first, grid.Rows() - 1);
        }
        return next < keys.size();
    }
};

}  // namespace

bool LoadGridPaged(grid::Grid& grid, db::Connection& conn, const PagedList& list, int outlineLevel, bool nodeRows)
{
    grid.SetRows(grid.FixedRows());
    if (!db::sql::IsIdentifier(list.table) || !db::sql::IsIdentifier(list.key)) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), list.table, QStringLiteral("not a plain name"));
        return false;
    }
    // The grid's columns that the table has, the key first, and the computed ones.
    QSet<QString> has;
    for (const QString& c : conn.TableColumns(list.table))
        has.insert(c.toLower());
    QStringList columns{list.key};
    QSet<QString> named{list.key.toLower()};
    if (list.everyColumn)
        columns << QStringLiteral("*");
    for (int c = grid.FixedCols(); c < grid.Cols() && !list.everyColumn; ++c) {
        const QString key = grid.ColKey(c);
        if (has.contains(key.toLower()) && db::sql::IsIdentifier(key) && !named.contains(key.toLower())) {
            columns << key;
            named.insert(key.toLower());
        }
    }
    for (const auto& [expression, name] : list.computed)
        columns << expression + QStringLiteral(" As ") + name;
    const QString where = list.where.trimmed().isEmpty() ? QString() : QStringLiteral(" Where ") + list.where;
    QString order = list.orderBy.trimmed();
    order = QStringLiteral(" Order By ") + (order.isEmpty() ? list.key : order + QStringLiteral(", ") + list.key);
    auto feed = std::make_shared<PagedFeed>();
    db::Connection* opened = &conn;
    feed->conn = list.connection ? list.connection : [opened] { return opened; };
    feed->select = QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" From ") + list.table
                   + QStringLiteral(" Where ") + list.key + QStringLiteral(" In (");
    feed->outlineLevel = outlineLevel;
    feed->nodeRows = nodeRows;
    feed->pageLoaded = list.pageLoaded;
    feed->writeRow = list.writeRow;
    // Each load of the grid is told apart, so that sums asked for by an earlier one are dropped.
    const int load = grid.property(kPagedLoad).toInt() + 1;
    grid.setProperty(kPagedLoad, load);
    QString from = list.table;
    if (!list.orderIndex.isEmpty() && !conn.isServer() && db::sql::IsIdentifier(list.orderIndex)
        && conn.Scalar(QStringLiteral("Select Count(*) From sqlite_master Where type='index' And tbl_name=? And name=?"),
                       {list.table, list.orderIndex})
                   .toInt()
               == 1)
        from += QStringLiteral(" Indexed By ") + list.orderIndex;
    const QString keys = QStringLiteral("Select ") + list.key + QStringLiteral(" From ") + from + where + order;
    const bool ok =
        conn.ForEachRow(keys, list.params, [&](const db::RowView& row) { feed->keys.push_back(row.Value(0).toLongLong()); });
    if (!ok) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), keys, conn.LastErrorText());
        return false;
    }
    if (!list.sums.isEmpty() && list.summed) {
        QStringList sums;
        for (const QString& e : list.sums)
            sums << QStringLiteral("Sum(%1)").arg(e);
        const QString sql =
            QStringLiteral("Select ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" From ") + list.table + where;
        QPointer<grid::Grid> target = &grid;
        const auto arrived = [target, load, sql, summed = list.summed](const QVariantList& row, const QString& error) {
            if (target->property(kPagedLoad).toInt() != load)
                return;
            if (!error.isEmpty()) {
                WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), sql, error);
                summed(std::nullopt);
                return;
            }
            std::vector<double> totals;
            for (const QVariant& v : row)
                totals.push_back(v.toDouble());
            summed(totals);
        };
        db::ReadAside(conn, sql, list.params, QPointer<QObject>(&grid), arrived);
    }
    feed->keys.shrink_to_fit();
    grid::Grid* target = &grid;
    if (feed->more(grid, kFirstPage))
        grid.SetRowFeed([feed, target](int wanted) { return feed->more(*target, wanted); });
    return true;
}

QList<int> ColumnFieldMap(const grid::Grid& grid, const db::Recordset& rs)
{
    QList<int> map;
    for (int c = grid.FixedCols(); c < grid.Cols(); ++c) {
        const QString key = grid.ColKey(c);
        map << (key.isEmpty() ? -1 : rs.FieldIndex(key));
    }
    return map;
}

bool LoadGridBySQL(grid::Grid& grid, db::Connection& conn, const QString& sql, bool clearFirst, int outlineLevel,
                   bool nodeRows, const QVariantList& params)
{
    auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridBySQL"), QStringLiteral("[数据库应该升级]") + sql,
                    conn.LastErrorText());
        return false;
    }
    LoadGridByRs(grid, *rs, clearFirst, outlineLevel, nodeRows);
    return true;
}

void LoadGridByRs(grid::Grid& grid, db::Recordset& rs, bool clearFirst, int outlineLevel, bool nodeRows)
{
    grids::ProgressGuard progress(QStringLiteral("开始加载数据"));
    const int count = rs.RecordCount();
    if (clearFirst)
        grid.SetRows(grid.FixedRows());
    if (count < 1)
        return;
    rs.MoveFirst();
    const QList<int> map = ColumnFieldMap(grid, rs);
    const bool redraw = grid.Redraw();
    grid.SetRedraw(false);
    int first = grid.Rows();
    grid.SetRows(first + count);
    int loaded = 0;
    int shown = -1;
    for (; !rs.Eof(); rs.MoveNext()) {
        WriteNewRow(grid, rs, map, first + loaded, outlineLevel, nodeRows);
        ++loaded;
        const int percent = PercentOf(loaded, count);
        if (percent != shown) {
            grids::ProgressValue(percent);
            shown = percent;
        }
    }
    FitFigures(grid, first);
    grid.SetRedraw(redraw);
}

void LoadGridByRsEx(grid::Grid& grid, db::Recordset& rs, bool clearFirst)
{
    if (clearFirst)
        grid.SetRows(grid.FixedRows());
    const QList<int> map = ColumnFieldMap(grid, rs);
    const int distinct = map.isEmpty() ? -1 : map.first();
    QSet<QString> seen;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString mark = rs.Text(distinct) + QLatin1Char('K');
        if (seen.contains(mark))
            continue;
        seen.insert(mark);
        grid.SetRows(grid.Rows() + 1);
        WriteRow(grid, rs, map, grid.Rows() - 1);
    }
    rs.MoveFirst();
}

void LoadGridRowByRs(grid::Grid* grid, db::Recordset& rs, int row)
{
    if (!grid)
        return;
    const QList<int> map = ColumnFieldMap(*grid, rs);
    if (rs.RecordCount() < 1 || row < grid->FixedRows() || row >= grid->Rows())
        return;
    const int first = grid->FixedCols();
    for (int i = 0; i < map.size(); ++i) {
        if (map[i] < 0)
            continue;
        const int c = first + i;
        if (grid->ColDataType(c) == grid::DataType::Boolean)
            grid->SetTextMatrix(row, c, GeneralNumberText(rs.Number(rs.FieldName(map[i]))));
        else
            grid->SetTextMatrix(row, c, rs.Text(map[i]));
    }
}
