#pragma once
// The company information of the open account set (Sys_Info): entries of a
// code, a name and a content, system entries marked IsOrg. Print templates
// read each entry by its code, so codes are never empty and differ in more
// than letter case.

#include <optional>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

struct SysInfoEntry {
    int ID = 0;
    QString Code;
    QString Name;
    QString Cont;
    bool IsOrg = false;
};

// The entries in stored order; nullopt when they cannot be read (logged).
std::optional<QList<SysInfoEntry>> ReadSysInfo(db::Connection& conn);
// Writes one field ("Code", "Name" or "Cont") of an entry; false with the
// reason in `error` (an empty or taken code, a failed write).
bool WriteSysInfoField(db::Connection& conn, int id, const QString& field, const QString& value, QString* error);
// A new entry with a fresh code ("Parm" + its id) and the name "新参数".
std::optional<SysInfoEntry> AddSysInfo(db::Connection& conn, QString* error);
// Deletes the entries in one transaction; system entries are refused.
bool DeleteSysInfo(db::Connection& conn, const QList<int>& ids, QString* error);
