#include "bills/BillPrintData.h"

#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "goods/RecordMapping.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QLatin1Char>
#include <QLatin1String>
#include <QStringList>
#include <QMetaType>
#include <QVariant>

#include <vector>

namespace {

const QString kPrintModule = QStringLiteral("mdlJXC");

void addFirstRow(QHash<QString, QString>& parm, db::Recordset* rs, const QString& prefix)
{
    if (!rs || rs->RecordCount() == 0)
        return;
    rs->MoveFirst();
    for (int i = 0; i < rs->FieldCount(); ++i)
        parm.insert(prefix + rs->FieldName(i).toLower(), mapping::ColumnText(rs->Value(i)));
}

// "(BillCode=? Or BillCode=? ...)" over the codes, bound into `params`.
QString billCodeList(const QStringList& codes, QVariantList& params)
{
    QStringList terms;
    for (const QString& c : codes) {
        terms << QStringLiteral("BillCode=?");
        params << c;
    }
    return QStringLiteral("(") + terms.join(QStringLiteral(" Or ")) + QStringLiteral(")");
}

}  // namespace

std::unique_ptr<db::Recordset> BuildPrintHeadSql(db::Connection& conn, const FrontDeskPrint& desk, const QString& headTable)
{
    const PrintRoom& r = desk.room;
    // The extra columns in order: name, amount or text. Values are bound in
    // the order of the columns.
    struct Extra {
        const char* column;
        QVariant value;
    };
    std::vector<Extra> extras;
    QString tableColumns;
    QString table = headTable;
    QString guestBill = r.BillCode;
    bool severalBills = false;
    if (desk.msgId == 1164) {
        table = QStringLiteral("Hotel_BKKD");
        extras = {{"CodeList", r.ChildCodeList}};
    } else if (desk.msgId == 1165) {
        table = QStringLiteral("Hotel_YJGL");
        extras = {{"CodeList", r.ChildCodeList}};
        tableColumns = QStringLiteral("TotalPrice As YJMoney, ");
    } else if (desk.msgId == 1166 && r.FlagF == 3) {
        // Several guest bills settled together: the left grid lists them.
        if (desk.leftBillCodes.isEmpty())
            return nullptr;
        table = QStringLiteral("Hotel_BKKD");
        severalBills = true;
        extras = {{"GZMoney", r.GZMoney}, {"ZLMoney", r.ZLMoney}, {"YHMoney", r.YHMoney}, {"YJMoney", r.YJMoney},
                  {"BKZFMoney", r.BKZFMoney}};
    } else if (desk.msgId == 1166 && desk.saved) {
        extras = {{"GZMoney", r.GZMoney}, {"BeginDate", r.BeginDate}, {"ZLMoney", r.ZLMoney}, {"YJMoney", r.YJMoney},
                  {"BKZFMoney", r.BKZFMoney}};
    } else if (desk.msgId == 1166) {
        table = QStringLiteral("Hotel_BKKD");
        guestBill = desk.sourceBillCode;
        extras = {{"TotalSumHK", r.TotalSumHK}, {"TotalPrice", r.TotalPrice}, {"ZLMoney", r.ZLMoney},
                  {"YHMoney", r.YHMoney}, {"YJMoney", r.YJMoney}, {"BKZFMoney", r.BKZFMoney}};
    } else {
        extras = {{"YJMoney", r.YJMoney}, {"CodeList", desk.lineCodes.join(QLatin1Char(','))}};
    }
    if (!db::sql::IsIdentifier(table))
        return nullptr;
    QString sql = QStringLiteral("SELECT ");
    QVariantList params;
    for (const Extra& e : extras) {
        const bool number = e.value.typeId() == QMetaType::Double;
        sql += (number ? QStringLiteral("CAST(? AS NUMERIC) As ") : QStringLiteral("CAST(? AS VARCHAR(255)) As "))
             + QLatin1String(e.column) + QStringLiteral(", ");
        params << e.value;
    }
    sql += tableColumns + QStringLiteral("%1.* FROM %1 WHERE %1.Code=? And ").arg(table);
    params << r.Code;
    if (severalBills) {
        sql += billCodeList(desk.leftBillCodes, params);
    } else {
        sql += QStringLiteral("BillCode=?");
        params << guestBill;
    }
    return conn.OpenRecordset(sql, params);
}

PrintQuery BuildPrintLineSql(const FrontDeskPrint& desk, const QString& lineTable)
{
    PrintQuery q;
    if (!db::sql::IsIdentifier(lineTable))
        return q;
    const QString guestBill = desk.sourceBillCode.isEmpty() ? desk.room.BillCode : desk.sourceBillCode;
    QString where;
    if (desk.msgId == 1166 && !desk.leftBillCodes.isEmpty()) {
        where = billCodeList(desk.leftBillCodes, q.params);
    } else {
        where = QStringLiteral("BillCode=?");
        q.params << guestBill;
    }
    q.sql = QStringLiteral("SELECT *, OriginPrice*Amount As SumHK, Amount*(OriginPrice-Price) As SumYH FROM %1 Where ")
                .arg(lineTable)
          + where;
    // Rooms (goods kind 2) never print among the unprinted lines.
    if (desk.unprintedOnly)
        q.sql += QStringLiteral(" And PrintFlag=0 And MtlType<>2");
    q.sql += desk.byGroup ? QStringLiteral(" Order By GroupName, OrderNo") : QStringLiteral(" Order By OrderNo");
    return q;
}

std::unique_ptr<db::Recordset> BuildPrintHeadSql(db::Connection& conn, const clsOrder& order, const QString& t)
{
    if (!db::sql::IsIdentifier(t))
        return nullptr;
    QString sql;
    if (order.OrderType() == 56 || t.startsWith(QStringLiteral("SC"), Qt::CaseInsensitive)
        || t.startsWith(QStringLiteral("CW"), Qt::CaseInsensitive)) {
        sql = QStringLiteral("SELECT %1.* FROM %1 WHERE %1.Code=?").arg(t);
    } else {
        sql = QStringLiteral("SELECT %1.*, S.SKTypeEx, F.FKTypeEx, T.TKTypeEx FROM ((%1 LEFT JOIN Pub_SFType AS S ON "
                             "%1.SKType = S.SKType) LEFT JOIN Pub_SFType AS F ON %1.FKType = F.FKType) "
                             "LEFT JOIN Pub_SFType AS T ON %1.TKType = T.TKType WHERE %1.Code=?")
                  .arg(t);
    }
    return conn.OpenRecordset(sql, {order.Code});
}

PrintQuery BuildPrintLineSql(const clsOrder& order, const QString& lineTable, bool merge)
{
    PrintQuery q;
    q.params << order.Code;
    if (!db::sql::IsIdentifier(lineTable))
        return q;
    const bool goodsLines = lineTable.compare(QStringLiteral("JXC_IOCKCJB"), Qt::CaseInsensitive) == 0
                         || lineTable.compare(QStringLiteral("JXC_OrderCJB"), Qt::CaseInsensitive) == 0;
    if (!goodsLines) {
        q.sql = QStringLiteral("SELECT * FROM %1 Where BillCode=? Order By OrderNo").arg(lineTable);
        return q;
    }
    // The assembled goods of an assembly bill prints apart; a transfer prints its outgoing half.
    QString only;
    if (order.OrderType() == 58)
        only = QStringLiteral(" And COALESCE(J.IsZZCX,0)=0");
    if (order.OrderType() == 57)
        only = QStringLiteral(" And J.IOType<0");
    if (merge) {
        q.sql = QStringLiteral("Select CLCode,CodeEx,CLName,XHType,Unit,OriginPrice,Price,CJPrice,Sum(Amount) As Amount,"
                               "Sum(OriginPrice*Amount) As SumHK,Sum(Price*Amount) As SumP,Sum(SumCess) As SumCess "
                               "From %1 AS J Where J.BillCode=?%2 Group By CLCode,CodeEx,CLName,XHType,Unit,OriginPrice,"
                               "Price,CJPrice Order By CLCode")
                    .arg(lineTable, only);
        return q;
    }
    q.sql = QStringLiteral("SELECT J.*, SumP-SumCess As SumHK, V.GroupName FROM %1 AS J LEFT JOIN v_PubCJB AS V "
                           "ON J.CLCode = V.Code Where J.BillCode=?%2")
                .arg(lineTable, only);
    q.sql += QStringLiteral(" Order By J.OrderNo");
    return q;
}

QHash<QString, QString> BuildRptParm(db::Connection& conn, const clsOrder& order, const QString& lineTable)
{
    QHash<QString, QString> parm;
    const QString proc = QStringLiteral("BuildRptParm");
    if (!order.Vender.isEmpty()) {
        const auto rs = conn.OpenRecordset(
            QStringLiteral("Select *, Code as CorpCode, Name as CorpName From Pub_Vender Where Name=?"), {order.Vender});
        addFirstRow(parm, rs.get(), QStringLiteral("v_"));
    }
    if (!order.Customer.isEmpty()) {
        const auto rs = conn.OpenRecordset(
            QStringLiteral("Select *, Code as CorpCode, Name as CorpName From Pub_Customer Where Name=?"), {order.Customer});
        addFirstRow(parm, rs.get(), QStringLiteral("c_"));
    }
    if (const auto rs = conn.OpenRecordset(QStringLiteral("Select * From Sys_Info"))) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            parm.insert(QStringLiteral("l_") + rs->Text(QStringLiteral("Code")).toLower(), rs->Text(QStringLiteral("Cont")));
    } else {
        WriteErrLog(kPrintModule, proc, {}, conn.LastErrorText());
    }
    if (order.OrderType() == 58 && db::sql::IsIdentifier(lineTable)) {
        const auto rs = conn.OpenRecordset(
            QStringLiteral("SELECT *, CJPrice*Amount As SumHK FROM %1 Where BillCode=? And IsZZCX=1").arg(lineTable),
            {order.Code});
        addFirstRow(parm, rs.get(), QStringLiteral("zz_"));
        parm.insert(QStringLiteral("zz_zzcxtype"), order.ZZCXType == 0 ? QStringLiteral("组装单") : QStringLiteral("拆卸单"));
    }
    return parm;
}
