#pragma once
// Changes to the report catalogue's rows (system database): a report's stored
// options and SQL, and the reports marked hidden (the marks are stored by the
// group routines, dict::StoreHiddenGroups). Values are bound; the callers
// check that the user may change shared catalogue rows.

#include <QSet>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

namespace reports {

// Writes one of ShowXJ, ShowZJ, TipDays or SqlQuery of a report row; false for
// another column, another table or a failed write (logged).
bool StoreReportValue(db::Connection& sys, const QString& table, int id, const QString& column, const QVariant& value);
// The ids of the hidden rows; empty when the table cannot be read.
QSet<int> HiddenReports(db::Connection& sys, const QString& table);

}  // namespace reports
