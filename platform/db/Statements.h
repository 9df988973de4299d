#pragma once
// Work on a connection beyond running statements: keeping the planner's
// statistics, and statements whose values must stand in their text.

#include <QString>
#include <QVariantList>

namespace db {

class Connection;

// Refreshes the query planner's statistics of a file database from a bounded
// sample of every index (quick at any size), for after much data changed; a
// server keeps its own. False when the database refuses (logged as any
// failed statement).
bool RefreshStatistics(Connection& conn);

// The statement with each "?" outside quotes replaced by the driver's literal
// of its value (the server driver sends bound values so anyway), for
// statements that cannot be prepared, such as CREATE TABLE … AS. Empty when
// the placeholders and the values do not match.
QString Inlined(Connection& conn, const QString& sql, const QVariantList& params);

}  // namespace db
