#pragma once
// A restored account set is made as a new one is, from the template, and
// only the backup's rows are copied into it, table by table and column by
// column name: nothing the backup defines (its tables' definitions, indexes,
// views, triggers, sequences) is run or kept. Every identity and sequence
// then follows its table's largest ID.

#include "startup/BackupCheck.h"

#include <QString>

namespace db { class Connection; }

namespace startup {

// File: the rows of the backup file `backup` (checked as an account set
// before) into `made`, an open copy of the template: each template table's
// rows by the template's columns that the backup has, and each plain table
// of the backup's own with its plain columns. A template table that would
// compute on reading (a view or a virtual table in its place, a generated
// column), or a virtual table of its own, turns the backup away before any
// row is read (Definitions, with `detail`). All rows or none; `error` says why a copy failed.
BackupFault CopyBackupFileRows(db::Connection& made, const QString& backup, QString& detail, QString& error);

// Server: of an archive's table of contents (pg_restore --list), the
// entries that make the tables of the backup's own (a user's work copies),
// whose text is read only to learn their columns (startup/ArchiveRows.h).
QString OwnTableEntries(const QString& contents);
// Server: the entries of the rows of every table.
QString RowEntries(const QString& contents);
// Server: on `conn`, an open empty database, the template's tables and views
// with none of its rows; all or nothing.
bool MakeFromTemplate(db::Connection& conn, QString& error);
// Server: the name of the database that keeps what MakeFromTemplate makes
// for the restores that follow; one for each text of the template and each
// login, whose objects its copies' tables are.
QString RestoreTemplateName(const QString& login);

// Every identity and sequence of the set on `conn` set from its table's
// largest ID. False, with the reason, when a step fails; `refused` is set
// when an ID leaves the next row no number.
bool FollowLargestIds(db::Connection& conn, QString& error, bool* refused = nullptr);

}  // namespace startup
