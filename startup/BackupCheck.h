#pragma once
// What a backup must be before it takes the place of an account set: a
// database that is whole, that is an account set (every table of the
// account-set template, and its version in Sys_DBInfo, not newer than this
// release's), that brings no code of its own (views, triggers, functions and
// the like beyond those of the template), since restoring or using it would
// run that code, and whose definitions are the template's
// (startup/SchemaCheck.h). The definitions are read before anything of the
// backup is evaluated.

#include "startup/SchemaCheck.h"

#include <QString>

namespace db { class Connection; }

namespace startup {

enum class BackupFault { None, Damaged, Foreign, Code, Definitions, Newer, Cancelled };

// A restored or chosen database, open on `conn`; `detail` says what is wrong.
// A file's own check of its pages runs behind a busy bar whose 取消 stops it.
// `own` says what becomes of the tables of its own (startup/SchemaCheck.h).
BackupFault CheckAccountSetDb(db::Connection& conn, QString& detail, OwnTableUse own = OwnTableUse::Kept);
// A server backup file, by its table of contents, before any of it runs: it
// holds every table of the template, and nothing that runs code. `contents`
// (when given) receives the table of contents.
BackupFault CheckServerArchive(const QString& path, QString& detail, QString* contents = nullptr);
// A refusal's reason in the program's words; the driver's text, which says
// it in its own, goes to the error log.
QString LoggedReason(const QString& reason, const QString& driverText);
// The message that refuses a backup.
QString BackupRefusalText(BackupFault fault, const QString& detail);

}  // namespace startup
