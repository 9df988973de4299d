#pragma once
// Work on a connection beyond running statements: keeping the planner's
// statistics, and statements whose values must stand in their text.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace db {

class Connection;

// Refreshes the query planner's statistics of the tables named (every table
// when none is) now, for after much data changed (a file's from a bounded
// sample of every index, quick at any size). False when the database refuses
// (logged as any failed statement).
bool RefreshStatistics(Connection& conn, const QStringList& tables = {});

// Refreshes the statistics of the tables that hold rows but have none (a
// restore, a bulk load, tables analysed while empty), or that gained more
// rows than they had when the statistics were taken; a look of about a
// millisecond when none did, for natural points such as a report about to
// read them.
// Nothing inside a transaction, nor within `notWithinMs` of this
// connection's last look. False when the database refuses.
bool KeepStatistics(Connection& conn, qint64 notWithinMs = 0);

// The same for work no one should wait for (after a save, at log-in): the
// look is taken here, and statistics to take are taken on a connection of
// their own in a thread of their own (db/Aside.h) while the caller goes on;
// nothing is taken while earlier ones are still being taken.
void KeepStatisticsAside(Connection& conn, qint64 notWithinMs = 0);
// RefreshStatistics of every table, so.
void RefreshStatisticsAside(Connection& conn);

// The statement with each "?" mark (as the connection's database reads the
// text, db/SqlText.h) replaced by the driver's literal of its value (the
// server driver sends bound values so anyway), for statements that cannot be
// prepared, such as CREATE TABLE … AS. Empty when the marks and the values
// do not match, or a value holds a NUL character.
QString Inlined(Connection& conn, const QString& sql, const QVariantList& params);

}  // namespace db
