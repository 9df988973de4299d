#pragma once
// Backing up, restoring and compacting account-set databases. A file
// database is backed up consistently into a temporary file that then takes
// the backup's name in one rename, and restored by writing the backup into
// the live file in one transaction under its lock; a server database is
// dumped and restored with the server's own programs, and a restore replaces
// the live database only after it has fully succeeded.

#include "platform/db/Connection.h"
#include "startup/BackupCheck.h"

#include <QString>
#include <QStringList>
#include <memory>

// Backs up the database of `conn` into `path` (overwritten). Empty text on
// success, else the reason. `database` names the server database.
QString DBBackupDatabase(const QString& path, const QString& database, db::Connection& conn, bool append);
// A restore takes only a backup that is a whole account set and brings no
// code of its own (startup/BackupCheck.h); any other is turned away before
// the live set is touched, `refused` (when given) is set and the result is
// the message that says why.
//
// Restores a server backup into the named database, replacing it when
// `replace` is true; "数据库已经存在!" when it exists and replace is false.
// Works through the program-wide server settings (gDBSource, gDBUser, gDBPwd).
QString DBRestoreDatabase(const QString& path, const QString& database, const QString& dataFolder, int fileNumber,
                          bool replace, bool* refused = nullptr);
// Restores a file backup over the database file `target`, waiting (as a save
// does) while another program writes it; the other programs on the file are
// told at their next statement. Empty text on success, else the reason (the
// busy text when another program kept writing).
QString DBRestoreFile(const QString& backup, const QString& target, bool* refused = nullptr);
// Makes the new account-set file `target` a copy of the chosen account-set
// file `file` (as its program would read it, with a write-ahead log beside
// it), checked as a restore checks a backup. Empty text on success; else the
// reason, and `fault` tells whether the file was turned away.
QString DBImportFile(const QString& file, const QString& target, startup::BackupFault& fault, QString& detail);
// Compacts the database of `conn` and reports the outcome; the connection
// stays (or is again) open afterwards. True on success.
bool DBCompactDatabase(std::unique_ptr<db::Connection>& conn);

namespace startup {
// A connection to a database of the server (by default its maintenance
// database), with the program-wide settings.
std::unique_ptr<db::Connection> OpenServerAdmin(const QString& database = QStringLiteral("postgres"));
// The same as another login.
std::unique_ptr<db::Connection> OpenServerAs(const QString& user, const QString& password, const QString& database);
// A database name that may be put into SQL: letters, digits and underscores,
// not beginning with a digit.
bool IsDatabaseCode(const QString& code);
// The other sessions on a server database, each as who works there and from
// where; the session of `own` (when given) is left out. A restore ends them.
QStringList OtherSessions(const QString& database, db::Connection* own);
}  // namespace startup
