/*
 * Recomputes the executed quantities and completion flags of the orders found in a report's
 * result. The report id is first mapped to a pair of bill types, then the distinct order codes are
 * gathered from the rows, and BillEngine updates each order on the connection that holds the
 * transaction. The first failure stops the loop and undoes the whole run.
 */
#include "reports/window/OrderExecRecalc.h"

#include "bills/BillEngine.h"
#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QStringList>

namespace reports {

bool OrderExecTypes(int reportId, int& execType, int& orderType)
{
    if (reportId == 201 || reportId == 202) {
        execType = 41;
        orderType = 2;
        return true;
    }
    if (reportId == 309 || reportId == 310) {
        execType = 31;
        orderType = 1;
        return true;
    }
    return false;
}

bool RecalcOrderExec(db::Connection& acc, int reportId, db::Recordset& rows)
{
    const QString proc = QStringLiteral("ReClacAmountExec");
    int execType = 0, orderType = 0;
    if (!OrderExecTypes(reportId, execType, orderType))
        return false;
    const QString column = rows.HasField(QStringLiteral("BillCode")) ? QStringLiteral("BillCode") : QStringLiteral("Code");
    if (!rows.HasField(column)) {
        WriteErrLog(QStringLiteral("frmReport"), proc, QString(), QStringLiteral("the result names no order"));
        return false;
    }
    // An order may fill several rows; each trimmed code is kept once, in row order, and blank ones
    // are dropped.
    QStringList codes;
    QSet<QString> seen;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const QString code = rows.Text(column).trimmed();
        if (!code.isEmpty() && !seen.contains(code)) {
            seen.insert(code);
            codes << code;
        }
    }
    rows.MoveFirst();
    BillEngine engine(acc, EngineOptions::FromGlobals());
    db::Transaction tx(acc);
    // A transaction that did not start skips the loop and ends in the error path below.
    bool ok = tx.IsActive();
    for (const QString& code : codes) {
        if (!ok)
            break;
        ok = engine.UpdateRelOrderExec(code, execType, orderType, nullptr) && engine.UpdateRelOrderFlag(code, orderType);
    }
    if (ok && tx.Commit())
        return true;
    // Read before the rollback, which uses the same connection and could replace the error text.
    const QString error = acc.LastErrorText();
    tx.Rollback();
    WriteErrLog(QStringLiteral("frmReport"), proc, QString(), error);
    return false;
}

}  // namespace reports
