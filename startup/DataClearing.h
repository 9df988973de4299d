#pragma once
// Clearing groups of the open account set: which tables each group empties
// (the edition's TableList: "caption:table|table;caption:table;"), and the
// emptying of one group, all of its tables or none.

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}

struct ClearGroup {
    QString Name;        // caption shown in the list
    QStringList Tables;  // in order, no empty names
};

// Groups in list order. Text after the last ";" is no group; a piece without
// ":" has an empty caption and is all tables.
std::vector<ClearGroup> ParseTableList(const QString& tableList);

// The edition's TableList from the system database ("" when unreadable).
QString ReadTableList(db::Connection& sys, int softId);

// Empties the group's tables in one transaction. The tables that could not be
// emptied (a name that is no table name counts), none when the group is
// cleared; when any failed, the whole group is left as it was.
QStringList ClearGroupTables(db::Connection& conn, const ClearGroup& group);
