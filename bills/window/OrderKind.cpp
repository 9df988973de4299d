/*
 * Turns one OrderList row into an OrderKind and holds the two rules that derive a line grid and a
 * line kind from plain numbers. Read refuses a row whose four type columns are not all whole
 * numbers, then takes the head table, line table and line kind from the bill type, not from the
 * row's own table columns, which are kept apart. The grid also depends on the running edition,
 * taken from the global gSoftID.
 */
#include "bills/window/OrderKind.h"

#include "bills/BillEngine.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <optional>
#include <QList>
#include <QVariant>

namespace bills {

namespace {

// Keeps a missing number apart from a stored 0: blank text and text such as "1.5" give nullopt,
// while "0" gives 0.
std::optional<int> wholeColumn(const db::Recordset& rs, const char* name)
{
    const QString text = rs.Text(QString::fromLatin1(name)).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

}  // namespace

int EditionGridType(int gridType, int edition)
{
    static const QList<int> own{5, 6, 9, 19, 20};
    // Type 9 in edition 19 becomes 19 * 1000 + 9 = 19009; type 7 in that edition stays 7.
    if ((edition == 19 || edition == 20) && own.contains(gridType))
        return edition * 1000 + gridType;
    return gridType;
}

int GetPropType(int t)
{
    // The three single types are taken out before the ranges: 4700 gives 0, while its neighbours
    // 4699 and 4701 give 2 and 1.
    if (t == 60 || t == 4700 || t == 5100)
        return 0;
    if (t < 60 || (t >= 4701 && t <= 5099))
        return 1;
    if (t >= 61 && t <= 4699)
        return 2;
    return 4;
}

bool OrderKind::Read(db::Connection& sys, int id, OrderKind& k, QString* why)
{
    const auto rs = sys.OpenRecordset(QStringLiteral("Select * From OrderList Where ID=?"), {id});
    if (!rs) {
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("InitOrderInfo"), QStringLiteral("cOrder"),
                    sys.LastErrorText());
        if (why)
            *why = QStringLiteral("无法读取单据类型！");
        return false;
    }
    if (rs->RecordCount() < 1) {
        if (why)
            *why = QStringLiteral("单据类型[") + QString::number(id) + QStringLiteral("]不存在！");
        return false;
    }
    rs->MoveFirst();
    k.id = id;
    const auto type = wholeColumn(*rs, "OrderType");
    const auto grid = wholeColumn(*rs, "ChildGridType");
    const auto business = wholeColumn(*rs, "BusinessType");
    const auto io = wholeColumn(*rs, "InOutType");
    // On this refusal k already carries the new id but no value of the row, so a caller must not
    // use it after false.
    if (!type || !grid || !business || !io) {
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("InitOrderInfo"), QStringLiteral("cOrder"),
                    QStringLiteral("OrderList ") + QString::number(id) + QStringLiteral(": an empty type column"));
        if (why)
            *why = QStringLiteral("单据类型[") + QString::number(id) + QStringLiteral("]的设置不完整，无法打开！");
        return false;
    }
    k.orderType = *type;
    k.gridType = EditionGridType(*grid, gSoftID);
    k.businessType = *business;
    k.outType = *io;
    k.caption = rs->Text(QStringLiteral("Caption"));
    k.relGridType = static_cast<int>(LeadingNumber(rs->Text(QStringLiteral("RelGridType"))));
    k.preCode = rs->Text(QStringLiteral("PreCode"));
    k.rptFileName = rs->Text(QStringLiteral("RptFileName"));
    k.tableGroup = rs->Text(QStringLiteral("TableGroup"));
    k.tableGroupEx = rs->Text(QStringLiteral("TableGroupEx"));
    k.tableSubView = rs->Text(QStringLiteral("TableSubView"));
    k.softId = static_cast<int>(LeadingNumber(rs->Text(QStringLiteral("SoftID"))));
    k.parentPath = rs->Text(QStringLiteral("ParentPath"));
    k.format = rs->Text(QStringLiteral("Format"));
    k.tableName = GetOrderTable(k.orderType);
    k.tableProp = GetOrderDetailTable(k.orderType);
    k.lineKind = GetPropType(k.orderType);
    k.listTable = rs->Text(QStringLiteral("TableName"));
    k.listLineTable = rs->Text(QStringLiteral("TableProp"));
    return true;
}

}  // namespace bills
