#pragma once
// Whole-number keys of new rows: the table's largest value plus one.
//
// On a database server several users allocate at once. GetNewID and
// GetNewIDOfMonth called inside an open transaction first take the table's
// allocation lock, held until that transaction ends; a caller that inserts
// the row in the same transaction therefore never hands out an id that
// another user is about to insert. Outside a transaction nothing is locked.

#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Connection;
}

// A value beyond the 32-bit range is logged and counts as a failed query.
// Largest and smallest value of the field (empty: "ID"); 0 for an empty table or a failed query.
int GetMaxValue(db::Connection& conn, const QString& tableName, const QString& fieldName = {});
int GetMinValue(db::Connection& conn, const QString& tableName, const QString& fieldName = {});
// Largest value plus 1; 1 for an empty table; nothing (logged) for a failed
// query, which the caller must not take for an empty table. On the server a
// failed query inside a transaction ends it: the caller's operation stops.
std::optional<int> GetNewID(db::Connection& conn, const QString& tableName, const QString& fieldName = {});
// The year and month GetNewIDOfMonth counts in. Nothing sets them, so it
// counts in year 0, month 0, finds no row and gives 1.
inline int gNewIdYear = 0;
inline int gNewIdMonth = 0;
// Largest value plus 1 among the rows whose BillDate lies in the year
// gNewIdYear and month gNewIdMonth; 1 when there is none; nothing (logged)
// for a failed query.
std::optional<int> GetNewIDOfMonth(db::Connection& conn, const QString& tableName, const QString& fieldName = {});

// For a caller that reads the largest id within a statement of its own,
// inside the transaction that inserts the row and after taking the table's
// allocation lock (keylocks::IdAllocation) as GetNewID does: the expression
// that reads it (empty for a name that is no identifier), and the new id
// from the value it read (nothing, logged, beyond the 32-bit keys).
QString MaxIdExpression(const QString& tableName);
std::optional<int> NewIdAfter(const QVariant& max, const QString& tableName);
