#pragma once
// Moving rows between databases and per-user work tables. The routines
// without a connection argument work on the open account set gDbAdo.

#include <QString>
#include <QVariant>

namespace db { class Connection; class Recordset; }

// The table to work in: on a server (or when forced) a fresh per-user copy
// named after the table and the user id as "000"; else the table itself.
QString CopyTableToTemp(const QString& table, bool force);
// Whether gDbAdo holds a row whose field equals the value.
bool IsExistRs(const QString& table, const QString& value, const QString& field);
// Row count of a table, or of its rows whose field equals the value; 0 on
// failure (a name that is no plain name included).
int GetRecordCount(const QString& table, const QString& field = {}, const QVariant& value = {});
// Deletes every row of the table.
void DBAdoDelTable(db::Connection& conn, const QString& table);
// Replaces the rows of a gDbAdo table by those of the same table in `source`,
// all or nothing; false (logged) leaves the table as it was.
bool DBUpdateTableSysToAdo(db::Connection& source, const QString& table);
// Appends every source row to the target, field by field by name, leaving out
// `skipField` (its name in any case; empty copies all). All rows or none, in
// one transaction that joins the caller's; false (logged) when a row failed.
bool DBCopyData(db::Recordset& source, db::Recordset& target, const QString& skipField);
// As DBCopyData, every value converted by the source field's type.
bool DBCopyDataEx(db::Recordset& source, db::Recordset& target);
// As DBCopyDataEx, each row given the ID `nextId`, which grows by one per row.
bool DBCopyDataById(db::Recordset& source, db::Recordset& target, int& nextId);
// A view adding the group's code and name to each row of a main table.
void CreateGroupView(db::Connection& conn, const QString& groupTable, const QString& mainTable,
                     const QString& viewName, const QString& groupField);
