#pragma once
// Moving rows between databases and per-user work tables. The routines
// without a connection argument work on the open account set gDbAdo.

#include <QString>

namespace db { class Connection; class Recordset; }

// The table to work in: on a server (or when forced) a fresh per-user copy
// named after the table and the user id as "000"; else the table itself.
QString CopyTableToTemp(const QString& table, bool force);
// Whether gDbAdo holds a row whose field equals the value.
bool IsExistRs(const QString& table, const QString& value, const QString& field);
// Row count of a table, or of a table followed by a condition; 0 on failure.
int GetRecordCount(const QString& table);
// Deletes every row of the table.
void DBAdoDelTable(db::Connection& conn, const QString& table);
// Replaces the rows of a gDbAdo table by those of the same table in `source`.
bool DBUpdateTableSysToAdo(db::Connection& source, const QString& table);
// Appends every source row to the target, field by field by name, leaving out
// `skipField` (its name in any case; empty copies all).
void DBCopyData(db::Recordset& source, db::Recordset& target, const QString& skipField);
// As DBCopyData, every value converted by the source field's type.
void DBCopyDataEx(db::Recordset& source, db::Recordset& target);
// As DBCopyDataEx, each row given the ID `nextId`, which grows by one per row.
void DBCopyDataById(db::Recordset& source, db::Recordset& target, int& nextId);
// A view adding the group's code and name to each row of a main table.
void CreateGroupView(db::Connection& conn, const QString& groupTable, const QString& mainTable,
                     const QString& viewName, const QString& groupField);
