#include "platform/db/Statements.h"

#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace db {

namespace {

// A table's statistics are taken again once it gained more rows than it had
// then, and more than this many.
constexpr qint64 kFewRows = 1000;
// Server: the pages the planner takes a table it has no size of for.
constexpr int kGuessedPages = 10;

QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// File: every table with its largest row id (0 when empty), or nothing when
// the database cannot be read.
std::optional<QHash<QString, qint64>> fileSizes(Connection& conn)
{
    auto names = conn.OpenRecordset(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                                                   "AND sql NOT LIKE '%WITHOUT ROWID%' ORDER BY name"),
                                    {}, Plan::Kept);
    if (!names)
        return std::nullopt;
    QStringList tables;
    QStringList columns;
    for (; !names->Eof(); names->MoveNext()) {
        tables << names->Text(0);
        columns << QStringLiteral("(SELECT max(rowid) FROM %1)").arg(quotedName(tables.last()));
    }
    QHash<QString, qint64> sizes;
    if (tables.isEmpty())
        return sizes;
    // One row, a column per table: each a look at the table's last key.
    auto rs = conn.OpenRecordset(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')), {}, Plan::Kept);
    if (!rs || rs->Eof())
        return std::nullopt;
    for (int i = 0; i < tables.size(); ++i)
        sizes.insert(tables.at(i), rs->Value(i).toLongLong());
    return sizes;
}

// File: the rows each table had when its statistics were taken (tables
// analysed while empty have none).
QHash<QString, qint64> fileAnalysedRows(Connection& conn)
{
    QHash<QString, qint64> rows;
    if (!conn.TableExists(QStringLiteral("sqlite_stat1")))
        return rows;
    auto rs = conn.OpenRecordset(QStringLiteral("SELECT tbl, max(CAST(stat AS INTEGER)) FROM sqlite_stat1 GROUP BY tbl"));
    for (; rs && !rs->Eof(); rs->MoveNext())
        rows.insert(rs->Text(0), rs->Value(1).toLongLong());
    return rows;
}

// Without statistics the file database walks the ledger lines by a goods
// index and reads them at random: many times slower on a large file. A
// bounded sample of every index keeps the refresh quick at any size.
bool analyseFile(Connection& conn, const QStringList& tables)
{
    if (!conn.Execute(QStringLiteral("PRAGMA analysis_limit=1000")))
        return false;
    if (tables.isEmpty())
        return conn.Execute(QStringLiteral("ANALYZE"));
    for (const QString& table : tables)
        if (!conn.Execute(QStringLiteral("ANALYZE ") + quotedName(table)))
            return false;
    return true;
}

// File: a table whose last key grew past its bound since its statistics,
// with the rows it had then.
struct Grown {
    QString table;
    qint64 then = 0;
};

bool withinBound(qint64 then, qint64 now)
{
    return now - then <= std::max(then, kFewRows);
}

// File: the tables that grew past their bound by their last key (each
// connection's marks read from the statistics at its first look); nothing
// when the database cannot be read.
std::optional<std::vector<Grown>> grownFileTables(Connection& conn, QHash<QString, qint64>& sizes)
{
    const std::optional<QHash<QString, qint64>> now = fileSizes(conn);
    if (!now)
        return std::nullopt;
    sizes = *now;
    QHash<QString, qint64>& base = conn.Statistics().base;
    if (base.isEmpty())
        base = fileAnalysedRows(conn);
    std::vector<Grown> grown;
    for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
        if (!withinBound(base.value(it.key()), it.value()))
            grown.push_back({it.key(), base.value(it.key())});
    return grown;
}

// File: the rows a table has, counted no further than one past `bound`.
// Aside, in a transaction of its own: the count gives way to a save that
// waits (db/Aside.h), the bare count of a whole table would not; nothing
// when it did not end.
std::optional<qint64> countedRows(Connection& conn, const QString& table, qint64 bound, bool aside)
{
    const QString sql = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(quotedName(table));
    std::optional<Transaction> tx;
    if (aside && !tx.emplace(conn).IsActive())
        return std::nullopt;
    bool counted = false;
    const qint64 rows = conn.Scalar(sql, {bound + 1}).toLongLong(&counted);
    if (!counted)
        return std::nullopt;
    return rows;
}

// File: takes the statistics of the grown tables that hold more rows than
// their bound. The statistics of another run count rows; a table whose keys
// are sparse looks larger by its last key than it is. The tables taken, or
// found within their bound, in `done`. Aside, a table whose count gave way
// is left for a later look, in `left`.
bool takeGrownFileTables(Connection& conn, const std::vector<Grown>& grown, QStringList* done = nullptr,
                         QHash<QString, qint64>* left = nullptr)
{
    bool ok = true;
    for (const Grown& g : grown) {
        const std::optional<qint64> rows = countedRows(conn, g.table, g.then + std::max(g.then, kFewRows), left != nullptr);
        if (left && !rows) {
            left->insert(g.table, g.then);
            continue;
        }
        if (!(rows && withinBound(g.then, *rows)) && !analyseFile(conn, {g.table})) {
            ok = false;
            continue;
        }
        if (done)
            *done << g.table;
    }
    return ok;
}

bool keepFileStatistics(Connection& conn)
{
    QHash<QString, qint64> sizes;
    const std::optional<std::vector<Grown>> grown = grownFileTables(conn, sizes);
    if (!grown)
        return false;
    QStringList done;
    const bool ok = takeGrownFileTables(conn, *grown, &done);
    for (const QString& table : done)
        conn.Statistics().base.insert(table, sizes.value(table));
    return ok;
}

// Server: the tables of the account set that hold rows and were never
// analysed (a restore, a bulk load, statistics lost in a crash), or that
// changed more than they held since, as names to put in a statement; in
// `unsized` those of them the planner has no size of (never analysed, or
// analysed while empty) that hold more pages than it guesses then, read
// from the files since the counts of changes are lost with a crash or a
// copy of the database. The server counts a session's changes when it is
// idle, a moment after them.
QStringList staleServerTables(Connection& conn, QStringList* unsized = nullptr)
{
    QStringList tables;
    auto rs = conn.OpenRecordset(
        QStringLiteral("SELECT quote_ident(r.relname), r.unsized FROM (SELECT c.oid, c.relname, c.reltuples, "
                       "c.relpages = 0 AND pg_relation_size(c.oid) > %2 * current_setting('block_size')::int AS unsized "
                       "FROM pg_class c WHERE c.relkind = 'r' "
                       "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())) r "
                       "WHERE r.unsized OR CASE WHEN pg_stat_get_last_analyze_time(r.oid) IS NULL "
                       "AND pg_stat_get_last_autoanalyze_time(r.oid) IS NULL "
                       "THEN r.reltuples > 0 OR pg_stat_get_live_tuples(r.oid) > 0 "
                       "ELSE pg_stat_get_mod_since_analyze(r.oid) > GREATEST(r.reltuples, %1) END ORDER BY 1")
            .arg(kFewRows)
            .arg(kGuessedPages),
        {}, Plan::Kept);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        tables << rs->Text(0);
        if (unsized && rs->Value(1).toBool())
            *unsized << rs->Text(0);
    }
    return tables;
}

// Server: the stale tables and those given a first look only since.
QStringList serverTablesToTake(Connection& conn, QStringList* unsized = nullptr)
{
    QStringList tables = staleServerTables(conn, unsized);
    for (const QString& table : std::as_const(conn.Statistics().firstLookOnly))
        if (!tables.contains(table))
            tables << table;
    return tables;
}

// Server: a first look at tables the planner has no size of, from a few
// hundred rows each, in milliseconds at any size. Without it the server
// takes a table of wide rows for one of a single row and may read a whole
// ledger for one bill's lines; the full statistics follow aside.
void sizeServerTables(Connection& conn, const QStringList& tables)
{
    if (tables.isEmpty())
        return;
    conn.Execute(QStringLiteral("SET default_statistics_target TO 1"));
    conn.Execute(QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", ")));
    conn.Execute(QStringLiteral("RESET default_statistics_target"));
}

// Whether a look is due: never inside a transaction, nor within `notWithinMs`
// of this connection's last look; a look due is noted as taken.
bool lookDue(Connection& conn, qint64 notWithinMs)
{
    QElapsedTimer& looked = conn.Statistics().looked;
    if (conn.TransactionDepth() > 0 || (notWithinMs > 0 && looked.isValid() && !looked.hasExpired(notWithinMs)))
        return false;
    looked.start();
    return true;
}

// File: statistics another connection took aside are read into this
// connection's planner once they are there (its own ANALYZE reads them at
// once; another's only when the schema is read again); the tables that work
// left are looked at again from their old marks.
void readTakenAside(Connection& conn)
{
    Connection::StatisticsMarks& marks = conn.Statistics();
    if (!marks.takenAside || !*marks.takenAside)
        return;
    if (marks.leftAside) {
        for (auto it = marks.leftAside->cbegin(); it != marks.leftAside->cend(); ++it)
            marks.base.insert(it.key(), it.value());
        marks.leftAside.reset();
    }
    if (conn.TransactionDepth() == 0 && conn.Execute(QStringLiteral("ANALYZE sqlite_schema")))
        marks.takenAside.reset();
}

}  // namespace

bool RefreshStatistics(Connection& conn, const QStringList& tables)
{
    QStringList names;
    for (const QString& table : tables)
        if (sql::IsIdentifier(table))
            names << table;
    if (names.isEmpty() != tables.isEmpty())
        return true;
    if (conn.isServer() && names.isEmpty()) {
        // The account set's own tables: the server's shared catalogues are
        // not the login's to analyse.
        auto rs = conn.OpenRecordset(QStringLiteral("SELECT quote_ident(relname) FROM pg_class WHERE relkind = 'r' "
                                                    "AND relnamespace = (SELECT oid FROM pg_namespace "
                                                    "WHERE nspname = current_schema()) ORDER BY 1"));
        if (!rs)
            return false;
        for (; !rs->Eof(); rs->MoveNext())
            names << rs->Text(0);
        if (names.isEmpty())
            return true;
    }
    if (conn.isServer())
        return conn.Execute(QStringLiteral("ANALYZE ") + names.join(QStringLiteral(", ")));
    if (!analyseFile(conn, names))
        return false;
    if (const std::optional<QHash<QString, qint64>> sizes = fileSizes(conn)) {
        QHash<QString, qint64>& base = conn.Statistics().base;
        for (auto it = sizes->cbegin(); it != sizes->cend(); ++it)
            if (names.isEmpty() || names.contains(it.key(), Qt::CaseInsensitive))
                base.insert(it.key(), it.value());
    }
    return true;
}

bool KeepStatistics(Connection& conn, qint64 notWithinMs)
{
    readTakenAside(conn);
    if (!lookDue(conn, notWithinMs))
        return true;
    if (!conn.isServer())
        return keepFileStatistics(conn);
    const QStringList stale = serverTablesToTake(conn);
    if (stale.isEmpty())
        return true;
    if (!conn.Execute(QStringLiteral("ANALYZE ") + stale.join(QStringLiteral(", "))))
        return false;
    conn.Statistics().firstLookOnly.clear();
    return true;
}

void KeepStatisticsAside(Connection& conn, qint64 notWithinMs)
{
    readTakenAside(conn);
    if (!lookDue(conn, notWithinMs))
        return;
    if (conn.isServer()) {
        QStringList unsized;
        const QStringList stale = serverTablesToTake(conn, &unsized);
        sizeServerTables(conn, unsized);
        QStringList& pending = conn.Statistics().firstLookOnly;
        if (stale.isEmpty()
            || RunAside(conn, [stale](Connection& c) { c.Execute(QStringLiteral("ANALYZE ") + stale.join(QStringLiteral(", "))); }))
            pending.clear();
        else
            pending = stale;
        return;
    }
    QHash<QString, qint64> sizes;
    const std::optional<std::vector<Grown>> grown = grownFileTables(conn, sizes);
    if (!grown || grown->empty())
        return;
    auto taken = std::make_shared<std::atomic<bool>>(false);
    // Written aside before `taken`, read here after.
    auto left = std::make_shared<QHash<QString, qint64>>();
    if (!RunAside(conn, [grown = *grown, taken, left](Connection& c) {
            takeGrownFileTables(c, grown, nullptr, left.get());
            *taken = true;
        }))
        return;
    // Marked as taken now: the next look here leaves them to this work.
    for (const Grown& g : *grown)
        conn.Statistics().base.insert(g.table, sizes.value(g.table));
    conn.Statistics().takenAside = taken;
    conn.Statistics().leftAside = left;
}

void RefreshStatisticsAside(Connection& conn)
{
    auto taken = std::make_shared<std::atomic<bool>>(false);
    if (!RunAside(conn, [taken](Connection& c) {
            RefreshStatistics(c);
            *taken = true;
        })
        || conn.isServer())
        return;
    if (const std::optional<QHash<QString, qint64>> sizes = fileSizes(conn))
        conn.Statistics().base = *sizes;
    conn.Statistics().takenAside = taken;
    conn.Statistics().leftAside.reset();
}

QString Inlined(Connection& conn, const QString& sql, const QVariantList& params)
{
    const QSqlDriver* driver = conn.handle().driver();
    if (!driver)
        return {};
    QString out;
    out.reserve(sql.size());
    qsizetype next = 0;
    for (int i = 0; i < sql.size();) {
        const sqltext::Token t = sqltext::next(sql, i, conn.isServer());
        if (t.kind != sqltext::Kind::Mark) {
            out += QStringView(sql).mid(i, t.end - i);
            i = t.end;
            continue;
        }
        if (next >= params.size())
            return {};
        const QVariant v = toStored(params.at(next++));
        QSqlField f(QString(), v.metaType());
        f.setValue(v);
        const QString literal = driver->formatValue(f);
        // The statement's text ends at a NUL for either database.
        if (literal.contains(QChar(0)))
            return {};
        out += literal;
        i = t.end;
    }
    return next == params.size() ? out : QString();
}

}  // namespace db
