/*
 * Carries one analysis from its first statement to its result. Statements sent through exec and
 * open are first rewritten by the warehouse scope, then shown to the watcher, then run; openReport
 * hands the scope to OpenReportStatement instead. The first failure or a cancellation is
 * remembered, and later calls do nothing, so an analysis can issue its steps in a row and let
 * finish decide whether the record set is handed out. The free functions at the end build SQL
 * fragments and the goods column list.
 */
#include "reports/analyses/AnalysisRun.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statements.h"
#include "security/ReportStatement.h"

#include <utility>

namespace reports {

namespace {

// A local static, so it exists by the first use, whatever the start-up order of other files.
StatementWatcher& watcher()
{
    static StatementWatcher w;
    return w;
}

void watched(const QString& sql, const QVariantList& params)
{
    if (watcher())
        watcher()(sql, params);
}

}  // namespace

// Returns the watcher it replaces, so a caller can put it back afterwards; an empty one turns
// watching off.
StatementWatcher WatchStatements(StatementWatcher w)
{
    return std::exchange(watcher(), std::move(w));
}

AnalysisRun::AnalysisRun(db::Connection& conn, QString procedure, const AnalysisInput& in, Progress progress)
    : mConn(conn), mProcedure(std::move(procedure)), mProgress(std::move(progress)), mScope(conn, in.warehouses), mCost(in.cost)
{
    // Done before any statement can run, so the group rights hold from the first one on.
    mScope.NarrowRows(in.groupRights);
}

QString AnalysisRun::costFigure(const QString& expr) const
{
    return mCost ? expr : QStringLiteral("NULL");
}

// Without the cost right a listed column turns into "NULL AS SumPrice" but keeps its name and
// place, so the shape of the result does not change. Names match in any case.
QString AnalysisRun::column(const QString& expr, const QString& name, const QStringList& cost) const
{
    return (cost.contains(name, Qt::CaseInsensitive) ? costFigure(expr) : expr) + QStringLiteral(" AS ") + name;
}

// Blanks cost columns in rows already stored, for figures that could not be left out earlier.
// `where` comes without the WHERE keyword; empty means the whole table.
void AnalysisRun::withholdCost(const QString& table, const QStringList& columns, const QString& where)
{
    if (mCost || columns.isEmpty())
        return;
    QStringList set;
    for (const QString& c : columns)
        set << c + QStringLiteral(" = NULL");
    exec({QStringLiteral("UPDATE %1 SET %2").arg(table, set.join(QStringLiteral(", ")))
          + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)});
}

// nullopt means the scope could not be applied. The failure is recorded here, and the caller must
// stop rather than send the unscoped text.
std::optional<QString> AnalysisRun::scoped(const QString& sql)
{
    std::optional<QString> s = mScope.Apply(sql);
    if (!s)
        fail(sql, ScopeFailureText(mConn, mScope));
    return s;
}

// WHERE 1=0 copies the columns without rows. The table may remain from an earlier run on this
// connection, which is why it is also emptied. The name is returned even on failure; the
// statements that use it are then skipped.
QString AnalysisRun::workTable(const QString& table)
{
    const QString name = QStringLiteral("tmp_") + table;
    if (failed())
        return name;
    if (!exec({QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 AS SELECT * FROM %2 WHERE 1=0").arg(name, table)}))
        return name;
    exec({QStringLiteral("DELETE FROM ") + name});
    return name;
}

// `columns` must follow the order of the select's output. On a server the select first goes, with
// its values written into the text, into a table named after the target plus "_rows", and is
// copied from there.
bool AnalysisRun::fill(const QString& table, const QStringList& columns, const SqlPart& select)
{
    const QString list = columns.join(QStringLiteral(", "));
    if (!mConn.isServer())
        return exec({QStringLiteral("INSERT INTO %1 (%2) ").arg(table, list) + select.sql, select.params});
    if (failed() || mCancelled)
        return false;
    const QString made = db::Inlined(mConn, select.sql, select.params);
    if (made.isEmpty()) {
        fail(select.sql, QStringLiteral("the values do not match the statement"));
        return false;
    }
    const QString rows = table + QStringLiteral("_rows");
    // Clears what a run that stopped between these steps may have left behind; && ends the chain
    // at the first failure.
    return exec({QStringLiteral("DROP TABLE IF EXISTS ") + rows}) &&
           exec({QStringLiteral("CREATE TEMP TABLE %1 AS ").arg(rows) + made}) &&
           exec({QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(table, list, rows)}) &&
           exec({QStringLiteral("DROP TABLE ") + rows});
}

bool AnalysisRun::exec(const SqlPart& statement)
{
    if (failed() || mCancelled)
        return false;
    const std::optional<QString> sql = scoped(statement.sql);
    if (!sql)
        return false;
    watched(*sql, statement.params);
    if (mConn.Execute(*sql, statement.params))
        return true;
    statementFailed(*sql);
    return false;
}

std::unique_ptr<db::Recordset> AnalysisRun::open(const SqlPart& query)
{
    return opened(query, false);
}

std::unique_ptr<db::Recordset> AnalysisRun::openReport(const SqlPart& query)
{
    return opened(query, true);
}

std::unique_ptr<db::Recordset> AnalysisRun::opened(const SqlPart& query, bool report)
{
    if (failed() || mCancelled)
        return nullptr;
    if (report) {
        QString error;
        // A cancelled read is kept apart from a failed one, so it leaves no error text and no log
        // entry here.
        auto rs = OpenReportStatement(mConn, mScope, query.sql, query.params, error);
        if (!rs && mConn.LastErrorWasCancelled())
            mCancelled = true;
        else if (!rs)
            fail(query.sql, error);
        return rs;
    }
    const std::optional<QString> sql = scoped(query.sql);
    if (!sql)
        return nullptr;
    watched(*sql, query.params);
    // A read, whatever the scope makes its first word: it ends at the read limit.
    auto rs = mConn.OpenReadOnly(*sql, query.params);
    if (!rs)
        statementFailed(*sql);
    return rs;
}

bool AnalysisRun::step(const QString& text, int percent)
{
    // Once cancelled, the callback is not asked again. Without a callback the run goes on.
    if (!mCancelled && mProgress && !mProgress(text, percent))
        mCancelled = true;
    return !mCancelled && !failed();
}

// Cancellation is no error and is not logged. Otherwise the first text stays in mError for the
// user, while the log also gets the connection's own text when that differs.
void AnalysisRun::statementFailed(const QString& sql)
{
    if (mConn.LastErrorWasCancelled()) {
        mCancelled = true;
        return;
    }
    const QString told = ReportFailureText(mConn);
    if (mError.isEmpty())
        mError = told;
    WriteErrLog(QStringLiteral("mdlRpt"), mProcedure, sql,
                told == mConn.LastErrorText() ? told : told + QStringLiteral(" (") + mConn.LastErrorText() + QLatin1Char(')'));
}

void AnalysisRun::fail(const QString& sql, const QString& error)
{
    if (mError.isEmpty())
        mError = error.isEmpty() ? QStringLiteral("SQL") : error;
    WriteErrLog(QStringLiteral("mdlRpt"), mProcedure, sql, mError);
}

// After a failure or cancellation the record set is dropped, so ok() is false even if a query had
// opened.
AnalysisResult AnalysisRun::finish(std::unique_ptr<db::Recordset> rs, GridLoad load, bool subtotals, bool total)
{
    AnalysisResult r;
    r.cancelled = mCancelled;
    r.error = mError;
    if (!failed() && !mCancelled)
        r.rs = std::move(rs);
    r.load = load;
    r.subtotals = subtotals;
    r.total = total;
    return r;
}

// Neither an error nor a cancellation: ok() is false and `message` alone says why.
AnalysisResult AnalysisRun::notice(const QString& message)
{
    AnalysisResult r;
    r.message = message;
    return r;
}

// SUM over no rows gives NULL; this turns it into 0.
QString SumOf(const QString& expr)
{
    return QStringLiteral("COALESCE(SUM(%1), 0)").arg(expr);
}

// The 1.0 keeps whole numbers from being divided as integers: 1 over 2 gives 0.5, not 0. `den` is
// used as given, so a guard against zero belongs in it.
QString Quotient(const QString& num, const QString& den)
{
    return QStringLiteral("(1.0 * (%1) / (%2))").arg(num, den);
}

QString ColumnList(const QStringList& columns, const QString& alias)
{
    if (alias.isEmpty())
        return columns.join(QStringLiteral(", "));
    QStringList out;
    for (const QString& c : columns)
        out << alias + QLatin1Char('.') + c;
    return out.join(QStringLiteral(", "));
}

// The order is fixed: with colorSize alone, Color and SizeEx stand between XHType and CodeEx,
// making seven names.
QStringList GroupFieldList(bool colorSize, bool batch)
{
    QStringList g{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("CLName"), QStringLiteral("XHType")};
    if (colorSize)
        g << QStringLiteral("Color") << QStringLiteral("SizeEx");
    g << QStringLiteral("CodeEx");
    if (batch)
        g << QStringLiteral("PiHao");
    return g;
}

}  // namespace reports
