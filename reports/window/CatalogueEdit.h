#pragma once
// Changes to the report catalogue's rows (system database): a report's stored
// options and SQL, and the hidden flags. Values are bound; the callers check
// that the user may change shared catalogue rows.

#include <QList>
#include <QPair>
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
// Writes IsHide (1 when the flag is set, else 0) of every listed row in one
// transaction; false (nothing written, logged) when one write fails.
bool StoreHiddenFlags(db::Connection& sys, const QString& table, const QList<QPair<int, bool>>& flags);
// The ids of the hidden rows; empty when the table cannot be read.
QSet<int> HiddenReports(db::Connection& sys, const QString& table);

}  // namespace reports
