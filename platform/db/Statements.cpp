#include "platform/db/Statements.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace db {

namespace {

// A table's statistics are taken again once it gained more rows than it had
// then, and more than this many.
constexpr qint64 kFewRows = 1000;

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

bool keepFileStatistics(Connection& conn)
{
    const std::optional<QHash<QString, qint64>> sizes = fileSizes(conn);
    if (!sizes)
        return false;
    QHash<QString, qint64>& base = conn.Statistics().base;
    if (base.isEmpty())
        base = fileAnalysedRows(conn);
    bool ok = true;
    for (auto it = sizes->cbegin(); it != sizes->cend(); ++it) {
        const qint64 then = base.value(it.key());
        const auto withinBound = [then](qint64 now) { return now - then <= std::max(then, kFewRows); };
        if (withinBound(it.value()))
            continue;
        // The statistics of another run count rows; a table whose keys are
        // sparse looks larger by its last key than it is.
        bool counted = false;
        const qint64 rows = conn.Scalar(QStringLiteral("SELECT count(*) FROM ") + quotedName(it.key()))
                                .toLongLong(&counted);
        if (!(counted && withinBound(rows)) && !analyseFile(conn, {it.key()})) {
            ok = false;
            continue;
        }
        base.insert(it.key(), it.value());
    }
    return ok;
}

// Server: the tables of the account set that hold rows and were never
// analysed (a restore, a bulk load, statistics lost in a crash), or that
// changed more than they held since, as names to put in a statement. The
// server counts a session's changes when it is idle, a moment after them.
QStringList staleServerTables(Connection& conn)
{
    QStringList tables;
    auto rs = conn.OpenRecordset(
        QStringLiteral("SELECT quote_ident(c.relname) FROM pg_class c WHERE c.relkind = 'r' "
                       "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
                       "AND CASE WHEN pg_stat_get_last_analyze_time(c.oid) IS NULL "
                       "AND pg_stat_get_last_autoanalyze_time(c.oid) IS NULL "
                       "THEN c.reltuples > 0 OR pg_stat_get_live_tuples(c.oid) > 0 "
                       "ELSE pg_stat_get_mod_since_analyze(c.oid) > GREATEST(c.reltuples, %1) END ORDER BY 1")
            .arg(kFewRows),
        {}, Plan::Kept);
    for (; rs && !rs->Eof(); rs->MoveNext())
        tables << rs->Text(0);
    return tables;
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
    QElapsedTimer& looked = conn.Statistics().looked;
    if (conn.TransactionDepth() > 0 || (notWithinMs > 0 && looked.isValid() && !looked.hasExpired(notWithinMs)))
        return true;
    looked.start();
    if (!conn.isServer())
        return keepFileStatistics(conn);
    const QStringList stale = staleServerTables(conn);
    return stale.isEmpty() || conn.Execute(QStringLiteral("ANALYZE ") + stale.join(QStringLiteral(", ")));
}

QString Inlined(Connection& conn, const QString& sql, const QVariantList& params)
{
    const QSqlDriver* driver = conn.handle().driver();
    if (!driver)
        return {};
    QString out;
    out.reserve(sql.size());
    QChar quote;
    qsizetype next = 0;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            if (next >= params.size())
                return {};
            const QVariant v = toStored(params.at(next++));
            QSqlField f(QString(), v.metaType());
            f.setValue(v);
            out += driver->formatValue(f);
            continue;
        }
        out += ch;
    }
    return next == params.size() ? out : QString();
}

}  // namespace db
