/*
 * Prints one bill from its stored rows: the order type picks the head and line tables, Code picks
 * the rows, and both sets go with the bill's parameters to mdlRpt::PrintTemplate. The head and
 * lines therefore show what the database holds, not unsaved changes in the passed object.
 */
#include "bills/PrintOrder.h"

#include "bills/BillEngine.h"
#include "bills/BillPrintData.h"
#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/report/DataSet.h"
#include "print/mdlRpt.h"

#include <QApplication>
#include <QCursor>

bool PrintOrder(db::Connection& conn, const clsOrder& order, report::Sheet& control, const QString& templateFile,
                QWidget* owner)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Early returns go through here because Qt stacks override cursors: one left unrestored would
    // keep the wait cursor for the whole application.
    const auto fail = [&](const QString& error) {
        WriteErrLog(QStringLiteral("mdlRpt"), QStringLiteral("PrintOrder"), order.Code, error);
        QApplication::restoreOverrideCursor();
        return false;
    };
    const QString headTable = GetOrderTable(order.OrderType());
    const QString lineTable = GetOrderDetailTable(order.OrderType());
    // A table name cannot be bound to a ? placeholder, so it is checked before being joined into
    // the SQL text.
    if (!db::sql::IsIdentifier(headTable))
        return fail(QStringLiteral("单据类型") + QString::number(order.OrderType()) + QStringLiteral("没有单据表"));
    const auto head = conn.OpenRecordset(QStringLiteral("Select * From ") + headTable + QStringLiteral(" Where Code=?"),
                                         {order.Code});
    if (!head)
        return fail(conn.LastErrorText());
    // A bill deleted since it was listed prints no empty form.
    if (head->RecordCount() == 0)
        return fail(QStringLiteral("单据不存在"));
    // A bill kind without lines prints its head alone.
    report::DataSet lines;
    if (db::sql::IsIdentifier(lineTable)) {
        const auto rs = conn.OpenRecordset(
            QStringLiteral("Select * From ") + lineTable + QStringLiteral(" Where BillCode=? Order By OrderNo"), {order.Code});
        if (!rs)
            return fail(conn.LastErrorText());
        lines = report::DataSet::FromRecordset(*rs);
    }
    const QHash<QString, QString> parms = BuildRptParm(conn, order, lineTable);
    const bool printed =
        mdlRpt::PrintTemplate(control, report::DataSet::FromRecordset(*head), lines, parms, templateFile, {}, owner);
    // A failed print comes through here too, so the cursor is restored for both results.
    QApplication::restoreOverrideCursor();
    return printed;
}
