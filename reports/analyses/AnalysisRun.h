#pragma once
// One run of an analysis on the open account set: its per-session work
// tables, its statements with bound values, its progress and cancelling, and
// the first failure, which ends the run. Every statement reads the rows of
// the user's warehouses only (WarehouseScope); a user without the cost right
// gets no figure at cost or purchase price (costFigure, withholdCost).

#include "reports/analyses/AnalysisInput.h"
#include "reports/analyses/SqlPart.h"
#include "security/WarehouseScope.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {
class Connection;
class Recordset;
}

namespace reports {

class AnalysisRun {
public:
    // The input's warehouse and cost rights hold for every statement of the run.
    AnalysisRun(db::Connection& conn, QString procedure, const AnalysisInput& in, Progress progress = {});

    db::Connection& conn() { return mConn; }
    // The session's own empty copy of a work table of the account-set
    // template: a temporary table, which no other session sees.
    QString workTable(const QString& table);
    // Fills a work table with the rows of `select`, whose columns are named
    // `columns`. The server makes the rows as a table of their own first,
    // which it may do with parallel workers (never for an INSERT … SELECT).
    bool fill(const QString& table, const QStringList& columns, const SqlPart& select);
    // Runs a statement; false (and the run failed) when the database refuses it.
    bool exec(const SqlPart& statement);
    // Opens a query as a read (db::Connection::OpenReadOnly), ended at the read
    // limit; nullptr (and the run failed, or cancelled) when it cannot be opened.
    std::unique_ptr<db::Recordset> open(const SqlPart& query);
    // Opens a query that holds a configured report's statement: as every
    // report's statement runs (ReportStatement.h).
    std::unique_ptr<db::Recordset> openReport(const SqlPart& query);
    // `expr` as a result column, or NULL for a user without the cost right.
    QString costFigure(const QString& expr) const;
    // "expr AS name" for a select list; NULL in place of expr when `cost`
    // names the column and the user has no cost right.
    QString column(const QString& expr, const QString& name, const QStringList& cost) const;
    // For a user without the cost right: empties the columns of a work table,
    // in the rows `where` picks (all when empty).
    void withholdCost(const QString& table, const QStringList& columns, const QString& where = {});
    // Shows the step; false when the user cancelled (the run then ends).
    bool step(const QString& text, int percent = 0);

    bool failed() const { return !mError.isEmpty(); }
    bool cancelled() const { return mCancelled; }
    // Logs the failure under the analysis' name and fills the result's error.
    AnalysisResult finish(std::unique_ptr<db::Recordset> rs, GridLoad load, bool subtotals, bool total);
    // A result that ends the run without rows, with a notice for the user.
    AnalysisResult notice(const QString& message);

private:
    void fail(const QString& sql, const QString& error);
    // A statement of the connection failed: told in the report's words, logged with the database's own.
    void statementFailed(const QString& sql);
    // The statement kept to the user's warehouses; nullopt (and the run failed) when that cannot be done.
    std::optional<QString> scoped(const QString& sql);
    std::unique_ptr<db::Recordset> opened(const SqlPart& query, bool report);

    db::Connection& mConn;
    QString mProcedure;
    Progress mProgress;
    WarehouseScope mScope;
    bool mCost = true;
    QString mError;
    bool mCancelled = false;
};

// Benchmarks: sees every statement of every run as it is sent, with its
// values; an empty one sees none. Returns the one before.
using StatementWatcher = std::function<void(const QString& sql, const QVariantList& params)>;
StatementWatcher WatchStatements(StatementWatcher watcher);

// "Coalesce(Sum(expr), 0)": a group's sum that reads 0 when every value is NULL.
QString SumOf(const QString& expr);
// num / den with its fraction on both back ends (whole numbers divide as
// whole numbers on the file database).
QString Quotient(const QString& num, const QString& den);
// Columns joined for a select list, each prefixed with `alias.` when given.
QString ColumnList(const QStringList& columns, const QString& alias = {});

}  // namespace reports
