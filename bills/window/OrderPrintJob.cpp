/*
 * Gathers the data for printing one bill and records the print afterwards. Prepare has to run
 * before Head, Lines and Parms have anything to give, and MarkPrinted belongs after the print.
 * FlagE joins the two ends: MarkPrinted raises it and RefusedByPrintOnce reads it.
 */
#include "bills/window/OrderPrintJob.h"

#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "security/Permission.h"
#include "startup/ParmSet.h"

namespace bills {

OrderPrintJob::OrderPrintJob(db::Connection& conn, clsOrder& order, const QString& headTable, const QString& lineTable)
    : mConn(conn), mOrder(order), mHeadTable(headTable), mLineTable(lineTable)
{
}

bool OrderPrintJob::RefusedByPrintOnce() const
{
    // The rights are asked only for a bill already printed and with gPrintOne at 1; either of the
    // two checks is then enough to refuse.
    return mOrder.FlagE > 0 && gPrintOne == 1 && (IsInvalidOper(1249, 1) || IsInvalidOper(1272, 1));
}

bool OrderPrintJob::Prepare(bool withLines, bool merge)
{
    mParms = BuildRptParm(mConn, mOrder, mLineTable);
    mHead = BuildPrintHeadSql(mConn, mOrder, mHeadTable);
    if (!mHead)
        return false;
    if (withLines)
        mLines = BuildPrintLineSql(mOrder, mHeadTable, mLineTable, merge);
    return true;
}

bool OrderPrintJob::MarkPrinted()
{
    if (mOrder.FlagE < 0 || gPrintExec != 1)
        return true;
    // The stored head decides: a bill voided since the window read it stays void.
    if (!mConn.Execute(QStringLiteral("Update ") + mHeadTable + QStringLiteral(" Set FlagE=1 Where Code=? And COALESCE(FlagE,0)>=0"),
                       {mOrder.Code})) {
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreview"), QStringLiteral("cOrder"),
                    mConn.LastErrorText());
        return false;
    }
    // No row is hit when the stored head is void, and FlagE in memory then stays as it was.
    if (mConn.RowsAffected() > 0)
        mOrder.FlagE += 1;
    return true;
}

}  // namespace bills
