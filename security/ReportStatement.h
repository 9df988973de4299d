#pragma once
// The one way a configured report's statement runs (the report window and
// what it prints and exports, reminders, the analyses over a report's query):
// one query that reads, which changes nothing of the account set, of another
// set or of the database server. A second statement, a statement other than
// a query, a function that runs SQL text and, on the server, its
// administrative functions (ending sessions, files, settings) are refused
// before it runs; a write inside a query is refused by the database.

#include <QString>
#include <QVariantList>

#include <memory>

namespace db {
class Connection;
class Recordset;
}
class WarehouseScope;

// The statement's rows, of those `scope` lets the user see; nullptr when it
// is refused or fails, with the reason for the user in `error` (logged by
// the caller). It ends at the read limit, and the person may stop it
// (conn.LastErrorWasCancelled()).
std::unique_ptr<db::Recordset> OpenReportStatement(db::Connection& conn, WarehouseScope& scope, const QString& sql,
                                                   const QVariantList& params, QString& error);
// What the person is told of a report's read ended at the read limit.
QString ReportTimeoutText();
// Why a report's statement failed, for the user: ended at the read limit or
// by the person, the connection or the set's file (in the program's words),
// or the database's own text of what the statement asked (an administrator's
// report names a column that is not there).
QString ReportFailureText(const db::Connection& conn);
// Why `scope` did not take a statement, for the user: the form it refused,
// or why the account set could not be read for it (no connection, the set
// in use by another program).
QString ScopeFailureText(const db::Connection& conn, const WarehouseScope& scope);
