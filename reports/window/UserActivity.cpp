/*
 * Finds the users without a log row in the month and inserts one for each, dated the month's first
 * day. The names are gathered before the transaction opens, and a failed insert or commit undoes
 * them all. A repeated run adds nothing for these users, as their rows then match the join.
 */
#include "reports/window/UserActivity.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "startup/Services.h"

#include <QApplication>
#include <QDate>
#include <QStringList>

namespace reports {

namespace {

int failed(db::Connection& acc)
{
    WriteErrLog(QStringLiteral("mdlRpt"), QStringLiteral("InitUserOper"), QString(), acc.LastErrorText());
    return -1;
}

}  // namespace

int InitUserOper(db::Connection& acc, int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    startup::SetProgressOn(QStringLiteral("开始计算完好天数"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Every return from here on goes through this, since override cursors stack and each needs its
    // own restore.
    const auto done = [](int result) {
        startup::SetProgressOff();
        QApplication::restoreOverrideCursor();
        return result;
    };
    // The month is filtered inside the joined subquery; in the outer WHERE it would drop the very
    // users who have no rows. A null IsGroup counts as a user.
    auto rs = acc.OpenRecordset(
        QStringLiteral("SELECT U.Name, L.LoginUserName, SUM(L.FlagL) AS SumCount, SUM(L.FlagO) AS SumOper "
                       "FROM Sys_Users U LEFT JOIN (SELECT * FROM Sys_Log WHERE TJYear = ? AND TJMonth = ?) L "
                       "ON U.Name = L.LoginUserName WHERE COALESCE(U.IsGroup, 0) = 0 GROUP BY U.Name, L.LoginUserName"),
        {year, month});
    if (!rs)
        return done(failed(acc));
    QStringList absent;
    for (; !rs->Eof(); rs->MoveNext())
        if (rs->Text(QStringLiteral("LoginUserName")).isEmpty() && !rs->Text(QStringLiteral("Name")).isEmpty())
            absent << rs->Text(QStringLiteral("Name"));
    // Dates are stored with their time: the month's first moment.
    const QString first = QDate(year, month, 1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    db::Transaction tx(acc);
    // An inactive transaction skips the inserts and ends in the failure branch.
    bool ok = tx.IsActive();
    for (const QString& name : absent) {
        if (!ok)
            break;
        ok = acc.Execute(QStringLiteral("INSERT INTO Sys_Log (LoginUserName, TJYear, TJMonth, OccurTime) VALUES (?, ?, ?, ?)"),
                         {name, year, month, first});
    }
    if (!ok || !tx.Commit()) {
        // Logged before the rollback, which could replace the connection's last error text.
        const int r = failed(acc);
        tx.Rollback();
        return done(r);
    }
    return done(static_cast<int>(absent.size()));
}

}  // namespace reports
