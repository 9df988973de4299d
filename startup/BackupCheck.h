#pragma once
// What a backup must be before it takes the place of an account set: a
// database that is whole, that is an account set (every table of the
// account-set template, and its version in Sys_DBInfo), and that brings no
// code of its own (views, triggers, functions and the like beyond those of
// the template), since restoring or using it would run that code.

#include <QString>

namespace db { class Connection; }

namespace startup {

enum class BackupFault { None, Damaged, Foreign, Code };

// A restored or chosen database, open on `conn`; `detail` says what is wrong.
BackupFault CheckAccountSetDb(db::Connection& conn, QString& detail);
// A server backup file, by its table of contents, before any of it runs.
BackupFault CheckServerArchive(const QString& path, QString& detail);
// The message that refuses a backup.
QString BackupRefusalText(BackupFault fault, const QString& detail);

}  // namespace startup
