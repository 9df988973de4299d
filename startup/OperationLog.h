#pragma once
// The operation log: one row of Sys_Log per action, for the whole system
// (bill writes, record additions, edits and deletions, imports, clearing).
// The log viewer and the user statistics read these rows.

#include <QString>

namespace db {
class Connection;
}

namespace startup {

// Who acts, the account set's version and the machine setting AutoLog.
struct LogContext {
    int DBVer = 0;
    int AutoLog = 1;
    QString UserName;
    QString ComputerName;
    QString ComputerIP;
    QString WinUserName;
    static LogContext FromGlobals();
};

// Appends the row of the action when `force` is non-zero or AutoLog is on.
// From version 13 the row carries the year and month and the login flag
// (FlagL for "Login" and "登陆") or the operation flag (FlagO for every other
// action but "LoginOut" and "退出"). A row that cannot be written is in the
// error log and never stops the action: inside a transaction a savepoint
// keeps it out. False only when the failure ended the caller's transaction,
// which must then stop.
bool AddLogInfoEx(db::Connection& conn, const LogContext& who, const QString& billCode, const QString& operation,
                  const QString& action, int force);
// The same on the open account set as the logged-in user.
bool AddLogInfoEx(const QString& billCode, const QString& operation, const QString& action, int force);

}  // namespace startup
