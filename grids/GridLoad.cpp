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
#include "platform/msgbox/MsgBox.h"

#include "platform/db/Dialect.h"
#include "platform/db/RowView.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariant>

#include <cmath>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

void WriteRow(grid::Grid& grid, const db::Recordset& rs, const QList<int>& map, int row)
{
    const int first = grid.FixedCols();
    for (int i = 0; i < map.size(); ++i)
        if (map[i] >= 0)
            grid.SetTextMatrix(row, first + i, rs.Text(map[i]));
}

namespace {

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
    // The fields the select names, case-folded, when its rows go into the
    // columns of their names; empty when `writeRow` writes them.
    QStringList fields;
    // A failed page was logged and told: the next failure is not, until a page is read.
    mutable bool told = false;

    // Reads the rows of keys[from, to) in one statement: the record set, and
    // for each key found its index and the record's position. Null when the
    // read failed (logged and told).
    std::unique_ptr<db::Recordset> readKeys(grid::Grid& grid, size_t from, size_t to,
                                            std::vector<std::pair<size_t, int>>& found) const
    {
        QVariantList params;
        for (size_t i = from; i < to; ++i)
            params << keys[i];
        const QString sql = keysStatement(params.size());
        db::Connection* c = conn();
        auto rs = c ? c->OpenRecordset(sql, params) : nullptr;
        if (!rs) {
            tellFailed(grid, c, sql);
            return nullptr;
        }
        told = false;
        QHash<qint64, int> at;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            at.insert(rs->Value(0).toLongLong(), rs->AbsolutePosition());
        found.clear();
        for (size_t i = from; i < to; ++i)
            if (const auto it = at.constFind(keys[i]); it != at.constEnd())
                found.emplace_back(i, *it);
        return rs;
    }

    // Writes the records of keys[from, to) into their grid rows (row r
    // holds keys[r - offset]) as they are read. False when the read failed
    // (logged and told as readKeys).
    bool fillKeys(grid::Grid& grid, size_t from, size_t to, size_t offset) const
    {
        QVariantList params;
        QMultiHash<qint64, int> rows;
        rows.reserve(static_cast<qsizetype>(to - from));
        for (size_t i = from; i < to; ++i) {
            params << keys[i];
            rows.insert(keys[i], static_cast<int>(i + offset));
        }
        const QString sql = keysStatement(params.size());
        db::Connection* c = conn();
        // Each data column's field, as ColumnFieldMap gives it (the last of a name).
        const int firstCol = grid.FixedCols();
        QList<int> map;
        for (int col = firstCol; col < grid.Cols(); ++col) {
            const QString key = grid.ColKey(col);
            map << (key.isEmpty() ? -1 : static_cast<int>(fields.lastIndexOf(key.toLower())));
        }
        const bool ok = c && c->ForEachRow(sql, params, [&](const db::RowView& record) {
            const qint64 key = record.Value(0).toLongLong();
            for (auto it = rows.constFind(key); it != rows.constEnd() && it.key() == key; ++it) {
                const int row = *it;
                grid.SetTextMatrix(row, 0, QString::number(row));
                for (int i = 0; i < map.size(); ++i)
                    if (map[i] >= 0)
                        grid.SetTextMatrix(row, firstCol + i, record.Text(map[i]));
            }
        });
        if (!ok) {
            tellFailed(grid, c, sql);
            return false;
        }
        told = false;
        return true;
    }

    // The statement that reads the records of `count` keys.
    QString keysStatement(qsizetype count) const
    {
        return select + db::sql::Marks(static_cast<int>(count)) + QLatin1Char(')');
    }

    // Logged and told once until a page is read again, not at each paint meanwhile.
    void tellFailed(grid::Grid& grid, db::Connection* c, const QString& sql) const
    {
        if (std::exchange(told, true))
            return;
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), sql, c ? c->LastErrorText() : QString());
        TellReadFailed(grid, c, true);
    }

    // Asked for rows while a statement waits for the server (a call queued
    // before it): the feed keeps its place and goes on once the wait is over
    // (a timer, which waits are not served).
    bool waits(grid::Grid& grid, int wanted) const
    {
        const db::Connection* c = conn();
        if (!c || !c->Waiting())
            return false;
        QPointer<grid::Grid> later = &grid;
        QTimer::singleShot(1, &grid, [later, wanted] {
            if (later && later->HasMoreRows())
                later->FetchMoreRows(wanted);
        });
        return true;
    }

    // Appends the rows of the next `wanted` keys (rows gone since are left
    // out); whether keys are left. A failed read ends the list (logged).
    bool more(grid::Grid& grid, int wanted)
    {
        if (waits(grid, wanted))
            return true;
        const int first = grid.Rows();
        // Keys whose rows are all gone since give none: read on until some come.
        while (grid.Rows() == first && next < keys.size())
            moreKeys(grid, wanted);
        loaded(grid, first, grid.Rows() - 1);
        return next < keys.size();
    }

    void moreKeys(grid::Grid& grid, int wanted)
    {
        const size_t end = std::min(keys.size(), next + static_cast<size_t>(std::max(1, wanted)));
        for (size_t from = next; from < end; from += kKeysPerStatement) {
            const size_t to = std::min(end, from + kKeysPerStatement);
            std::vector<std::pair<size_t, int>> found;
            auto rs = readKeys(grid, from, to, found);
            if (!rs) {
                next = keys.size();
                break;
            }
            const QList<int> map = ColumnFieldMap(grid, *rs);
            int row = grid.Rows();
            grid.SetRows(row + static_cast<int>(found.size()));
            for (const auto& [key, position] : found) {
                rs->SetAbsolutePosition(position);
                if (writeRow)
                    writeRow(grid, *rs, row++);
                else
                    WriteNewRow(grid, *rs, map, row++, outlineLevel, nodeRows);
            }
            next = to;
        }
        next = std::max(next, end);
    }

    // Fills the counted rows first..last (row r holds keys[r - fixed rows]);
    // rows gone since stay empty. Rows a failed read could not fill are left
    // unread (logged and told).
    void read(grid::Grid& grid, int first, int last) const
    {
        // Shown while another statement waits for the server: read once it is
        // done (the wait is seen without a statement, so no pause is needed).
        if (const db::Connection* c = conn(); c && c->Waiting()) {
            grid.LeaveUnread(first, last);
            return;
        }
        const auto offset = static_cast<size_t>(grid.FixedRows());
        const size_t end = std::min(keys.size(), static_cast<size_t>(last) + 1 - offset);
        for (size_t from = static_cast<size_t>(first) - offset; from < end; from += kKeysPerStatement) {
            const size_t to = std::min(end, from + kKeysPerStatement);
            if (!fields.isEmpty()) {
                // Each record straight into the rows of its key, none kept.
                if (!fillKeys(grid, from, to, offset)) {
                    grid.LeaveUnread(static_cast<int>(from + offset), last);
                    grid.PauseReads();
                    last = static_cast<int>(from + offset) - 1;
                    break;
                }
                continue;
            }
            std::vector<std::pair<size_t, int>> found;
            auto rs = readKeys(grid, from, to, found);
            if (!rs) {
                grid.LeaveUnread(static_cast<int>(from + offset), last);
                grid.PauseReads();
                last = static_cast<int>(from + offset) - 1;
                break;
            }
            const QList<int> map = ColumnFieldMap(grid, *rs);
            for (const auto& [key, position] : found) {
                rs->SetAbsolutePosition(position);
                const int row = static_cast<int>(key + offset);
                if (writeRow) {
                    writeRow(grid, *rs, row);
                } else {
                    grid.SetTextMatrix(row, 0, QString::number(row));
                    WriteRow(grid, *rs, map, row);
                }
            }
        }
        loaded(grid, first, last);
    }

    void loaded(grid::Grid& grid, int first, int last) const
    {
        if (last < first)
            return;
        if (!writeRow)
            FitFigures(grid, first, last);
        if (pageLoaded)
            pageLoaded(first, last);
    }
};

// A counted list's first page, its count and its order by a column.
struct CountedList {
    std::shared_ptr<PagedFeed> feed;
    PagedList list;
    QString keysSql;  // the keys in the list's order
    QSet<QString> tableColumns;  // case-folded
    int load = 0;

    // Counts every row by its keys: those read aside when given, else read
    // here; the rows read so far stay when the list starts with them, else
    // the whole list is read anew.
    void count(grid::Grid& grid, std::vector<qint64>* readAside) const
    {
        std::vector<qint64> all;
        if (readAside) {
            all = std::move(*readAside);
        } else {
            db::Connection* c = feed->conn();
            const bool ok = c && c->ForEachRow(keysSql, list.params,
                                               [&](const db::RowView& row) { all.push_back(row.Value(0).toLongLong()); });
            if (!ok) {
                WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), keysSql, c ? c->LastErrorText() : QString());
                TellReadFailed(grid, c, true);
                return;
            }
            // Keys read aside are not copied down to their size here: the
            // copy of a long list's keys would hold the window.
            all.shrink_to_fit();
        }
        const size_t shown = std::min(feed->keys.size(), static_cast<size_t>(std::max(0, grid.Rows() - grid.FixedRows())));
        const bool same = shown == feed->keys.size() && all.size() >= shown
                          && std::equal(feed->keys.begin(), feed->keys.end(), all.begin());
        if (!same) {
            const grid::Grid::RowSource source = sourceFor(grid);
            grid.SetRows(grid.FixedRows());
            grid.SetRowSource(source);
        }
        const size_t kept = same ? shown : 0;
        feed->keys = std::move(all);
        grid.AppendUnreadRows(static_cast<int>(feed->keys.size() - kept), feed->outlineLevel, feed->nodeRows);
    }

    grid::Grid::RowSource sourceFor(grid::Grid& grid) const
    {
        grid::Grid::RowSource source;
        grid::Grid* target = &grid;
        source.read = [feed = feed, target](int first, int last) { feed->read(*target, first, last); };
        source.moved = [feed = feed, target](int row, int count) {
            const auto at = static_cast<size_t>(std::max(0, row - target->FixedRows()));
            if (count > 0 && at <= feed->keys.size())
                feed->keys.insert(feed->keys.begin() + static_cast<std::ptrdiff_t>(at), -1);
            else if (count < 0 && at < feed->keys.size())
                feed->keys.erase(feed->keys.begin() + static_cast<std::ptrdiff_t>(at));
        };
        // By a column of the table, in the statement's order; the key breaks ties.
        source.sort = [list = list, columns = tableColumns, feed = feed, target](int col, bool ascending) {
            const QString key = target->ColKey(col);
            db::Connection* c = feed->conn();
            if (!c || !db::sql::IsIdentifier(key) || !columns.contains(key.toLower()))
                return false;
            PagedList again = list;
            again.orderBy = key + (ascending ? QString() : QStringLiteral(" Desc"));
            again.orderIndex.clear();
            return LoadGridPaged(*target, *c, again, feed->outlineLevel, feed->nodeRows);
        };
        return source;
    }
};

// Loads a counted list's first page and leaves its count to when the
// program is idle or the rest is asked for.
bool LoadCounted(grid::Grid& grid, const std::shared_ptr<PagedFeed>& feed, const CountedList& counted,
                 const QString& firstPage)
{
    grid.SetRowSource(counted.sourceFor(grid));
    db::Connection* c = feed->conn();
    auto rs = c ? c->OpenRecordset(firstPage, counted.list.params) : nullptr;
    if (!rs) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), firstPage, c ? c->LastErrorText() : QString());
        TellReadFailed(grid, c);
        grid.SetRowSource({});
        return false;
    }
    const QList<int> map = ColumnFieldMap(grid, *rs);
    const int first = grid.Rows();
    grid.SetRows(first + std::max(0, rs->RecordCount()));
    int row = first;
    for (rs->MoveFirst(); !rs->Eof() && row < grid.Rows(); rs->MoveNext()) {
        feed->keys.push_back(rs->Value(0).toLongLong());
        if (feed->writeRow)
            feed->writeRow(grid, *rs, row++);
        else
            WriteNewRow(grid, *rs, map, row++, feed->outlineLevel, feed->nodeRows);
    }
    feed->loaded(grid, first, grid.Rows() - 1);
    if (static_cast<int>(feed->keys.size()) < kFirstPage)
        return true;
    // The keys are read aside, on a connection of their own, so that the
    // first page paints and the window works meanwhile; the feed's one call
    // counts the list with them, or reads them here when the rest is asked
    // for before they come.
    auto aside = std::make_shared<std::optional<std::vector<qint64>>>();
    grid::Grid* target = &grid;
    grid.SetRowFeed([counted, target, aside](int) {
        // Read here while the connection waits for the server: after the wait.
        if (!aside->has_value() && counted.feed->waits(*target, 0))
            return true;
        counted.count(*target, aside->has_value() ? &**aside : nullptr);
        return false;
    });
    auto keys = std::make_shared<std::vector<qint64>>();
    QPointer<grid::Grid> later = &grid;
    db::ReadRowsAside(
        *c, counted.keysSql, counted.list.params, QPointer<QObject>(&grid),
        [keys](const db::RowView& row) { keys->push_back(row.Value(0).toLongLong()); },
        [later, keys, aside, load = counted.load](const QString& error) {
            if (!later || later->property(kPagedLoad).toInt() != load || !later->HasMoreRows())
                return;
            // Not read aside: read here (and a failure told), as when the rest is asked for.
            if (error.isEmpty())
                *aside = std::move(*keys);
            later->FetchMoreRows(0);
        });
    return true;
}

QString whereClause(const QString& conditions)
{
    return conditions.trimmed().isEmpty() ? QString() : QStringLiteral(" Where ") + conditions;
}

// " Order By" the list's order, the key last.
QString orderClause(const PagedList& list)
{
    const QString order = list.orderBy.trimmed();
    return QStringLiteral(" Order By ") + (order.isEmpty() ? list.key : order + QStringLiteral(", ") + list.key);
}

// The list's table and conditions as the statements in its order read them:
// on the file database along its order's index, when the set has it.
struct Along {
    QString from;
    QString where;
};
Along alongOrder(db::Connection& conn, const PagedList& list)
{
    if (!list.orderIndex.isEmpty() && !conn.isServer() && db::sql::IsIdentifier(list.orderIndex)
        && conn.Scalar(QStringLiteral("Select Count(*) From sqlite_master Where type='index' "
                                      "And tbl_name=? Collate NoCase And name=? Collate NoCase"),
                       {list.table, list.orderIndex})
                   .toInt()
               == 1)
        return {list.table + QStringLiteral(" Indexed By ") + list.orderIndex,
                whereClause(list.whereAlong.isEmpty() ? list.where : list.whereAlong)};
    return {list.table, whereClause(list.where)};
}

QString keysSql(const PagedList& list, const Along& along)
{
    return QStringLiteral("Select ") + list.key + QStringLiteral(" From ") + along.from + along.where + orderClause(list);
}

}  // namespace

QString PagedListKeysSql(db::Connection& conn, const PagedList& list)
{
    return keysSql(list, alongOrder(conn, list));
}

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
    const QString where = whereClause(list.where);
    auto feed = std::make_shared<PagedFeed>();
    db::Connection* opened = &conn;
    feed->conn = list.connection ? list.connection : [opened] { return opened; };
    const QString selectFrom = QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" From ");
    feed->select = selectFrom + list.table + QStringLiteral(" Where ") + list.key + QStringLiteral(" In (");
    feed->outlineLevel = outlineLevel;
    feed->nodeRows = nodeRows;
    feed->pageLoaded = list.pageLoaded;
    feed->writeRow = list.writeRow;
    // The key first, the computed ones by their names.
    if (!list.everyColumn && !list.writeRow) {
        for (const QString& c : columns)
            feed->fields << c.section(QStringLiteral(" As "), -1).toLower();
    }
    // Each load of the grid is told apart, so that sums asked for by an earlier one are dropped.
    const int load = grid.property(kPagedLoad).toInt() + 1;
    grid.setProperty(kPagedLoad, load);
    const Along along = alongOrder(conn, list);
    const QString keys = keysSql(list, along);
    if (!list.counted) {
        const bool ok = conn.ForEachRow(keys, list.params,
                                        [&](const db::RowView& row) { feed->keys.push_back(row.Value(0).toLongLong()); });
        if (!ok) {
            WriteErrLog(errlog::kGridEx, QStringLiteral("LoadGridPaged"), keys, conn.LastErrorText());
            TellReadFailed(grid, &conn);
            return false;
        }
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
    if (list.counted) {
        const CountedList counted{feed, list, keys, has, load};
        return LoadCounted(grid, feed, counted,
                           selectFrom + along.from + along.where + orderClause(list) + QStringLiteral(" Limit ")
                               + QString::number(kFirstPage));
    }
    feed->keys.shrink_to_fit();
    grid::Grid* target = &grid;
    if (feed->more(grid, kFirstPage))
        grid.SetRowFeed([feed, target](int wanted) { return feed->more(*target, wanted); });
    return true;
}

void TellReadFailed(QWidget& owner, const db::Connection* conn, bool later)
{
    const QString text =
        conn ? conn->FailureMessageWithReason(QStringLiteral("读取数据失败")) : QStringLiteral("读取数据失败！");
    if (!later) {
        msgbox::Warn(text, owner.window());
        return;
    }
    // Dropped with the owner.
    QWidget* target = &owner;
    QMetaObject::invokeMethod(target, [target, text] { msgbox::Warn(text, target->window()); }, Qt::QueuedConnection);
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
        TellReadFailed(grid, &conn);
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
