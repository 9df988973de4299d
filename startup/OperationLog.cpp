/*
 * Builds and runs the insert of one operation-log row. The short AddLogInfoEx takes a LogContext
 * from the program-wide values and passes it with the open connection to the long one, which grows
 * a column list and a value list side by side and hands both to the connection. A true result
 * means that the caller may go on, not that a row was written.
 */
#include "startup/OperationLog.h"

#include "foundation/DateUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "startup/DbVersion.h"
#include "startup/MachineSettings.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace startup {

LogContext LogContext::FromGlobals()
{
    // Filled by position in the order the fields are declared; the four texts are of one type, so
    // a swap would still compile.
    return {gDBVer, gAutoLog, gUserName, gComputerName, gLocalIP, gWinUserName};
}

bool AddLogInfoEx(db::Connection& conn, const LogContext& who, const QString& billCode, const QString& operation,
                  const QString& action, int force)
{
    if (force == 0 && who.AutoLog == 0)
        return true;
    QStringList cols{QStringLiteral("BillCode"), QStringLiteral("Action"), QStringLiteral("Operation"),
                     QStringLiteral("LoginUserName"), QStringLiteral("ComputerName"), QStringLiteral("ComputerIP"),
                     QStringLiteral("ComputerUser")};
    // Same order as the columns above, so action comes before operation, the reverse of the
    // parameters.
    QVariantList values{billCode, action, operation, who.UserName, who.ComputerName, who.ComputerIP, who.WinUserName};
    if (who.DBVer > 12) {
        const QDate today = Today();
        cols << QStringLiteral("TJYear") << QStringLiteral("TJMonth");
        values << today.year() << today.month();
        if (action == QStringLiteral("Login") || action == QStringLiteral("登陆")) {
            cols << QStringLiteral("FlagL");
            values << 1;
        } else if (action != QStringLiteral("LoginOut") && action != QStringLiteral("退出")) {
            cols << QStringLiteral("FlagO");
            values << 1;
        }
    }
    QStringList marks;
    // One mark per column: version 12 gives 7, version 13 gives 10 for "Login" and 9 for
    // "LoginOut".
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // The row stays out of the action's transaction when it fails; on the
    // server it goes with the commit.
    conn.ExecuteIsolatedAtCommit(QStringLiteral("Insert Into Sys_Log (") + cols.join(QLatin1Char(','))
                                     + QStringLiteral(") Values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                                 values, [](const QString& error) {
                                     WriteErrLog(QStringLiteral("mdlJXC"), QStringLiteral("AddLogInfoEx"), {}, error);
                                 });
    return !conn.TransactionFailed();
}

bool AddLogInfoEx(const QString& billCode, const QString& operation, const QString& action, int force)
{
    // With no account set open nothing is logged, and the caller is told to go on.
    return !gDbAdo || AddLogInfoEx(*gDbAdo, LogContext::FromGlobals(), billCode, operation, action, force);
}

}  // namespace startup
