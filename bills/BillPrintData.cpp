/*
 * Builds what the print templates read: a head recordset, a line query and a set of named report
 * parameters, for ordinary bills and for the front desk's guest bills. Line queries travel as
 * PrintQuery, SQL text plus bound values, and OpenPrintLines is what runs them; heads are opened
 * at once. Table names can't be bound, so those passed in go through IsIdentifier before they
 * enter the SQL. BuildSizeLines takes another road: it copies the grid into a work table and reads
 * it back joined. Failures come back as null, an empty result or false.
 */
#include "bills/BillPrintData.h"

#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/MtlGrid.h"
#include "goods/RecordMapping.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "shell/FrontDeskCommands.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"

#include <QLatin1Char>
#include <QLatin1String>
#include <QStringList>
#include <QMetaType>
#include <QVariant>

#include <vector>

namespace {

using shell::FrontDeskStep;
using shell::StepId;

const QString kPrintModule = QStringLiteral("mdlJXC");

// Adds the first row of `rs` as parameters, one per column, under the prefix plus the lower-case
// field name. A failed query (null) or one without rows adds nothing, so callers pass their result
// on unchecked.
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
    // The codes A and B give "(BillCode=? Or BillCode=?)" and append A, B to the values already in
    // `params`. The brackets keep the Or terms together when the text follows an And. An empty
    // list would give "()", which is not valid SQL, so both callers test for an empty list first.
    QStringList terms;
    for (const QString& c : codes) {
        terms << QStringLiteral("BillCode=?");
        params << c;
    }
    return QStringLiteral("(") + terms.join(QStringLiteral(" Or ")) + QStringLiteral(")");
}

}  // namespace

// Picks the table, the guest bill and the extra columns by front-desk step, then assembles a
// single SELECT. The branches are tried in order: the check-out of several bills comes before the
// saved check-out, and the plain check-out takes what remains. Only the last two kinds of branch,
// the saved check-out and the other steps, read the caller's `headTable`; the rest name their own.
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
    if (desk.msgId == StepId(FrontDeskStep::AddConsumption)) {
        table = QStringLiteral("Hotel_BKKD");
        extras = {{"CodeList", r.ChildCodeList}};
    } else if (desk.msgId == StepId(FrontDeskStep::Deposit)) {
        table = QStringLiteral("Hotel_YJGL");
        extras = {{"CodeList", r.ChildCodeList}};
        tableColumns = QStringLiteral("TotalPrice As YJMoney, ");
    } else if (desk.msgId == StepId(FrontDeskStep::CheckOut) && r.FlagF == 3) {
        // Several guest bills settled together: the left grid lists them.
        if (desk.leftBillCodes.isEmpty())
            return nullptr;
        table = QStringLiteral("Hotel_BKKD");
        severalBills = true;
        extras = {{"GZMoney", r.GZMoney}, {"ZLMoney", r.ZLMoney}, {"YHMoney", r.YHMoney}, {"YJMoney", r.YJMoney},
                  {"BKZFMoney", r.BKZFMoney}};
    } else if (desk.msgId == StepId(FrontDeskStep::CheckOut) && desk.saved) {
        extras = {{"GZMoney", r.GZMoney}, {"BeginDate", r.BeginDate}, {"ZLMoney", r.ZLMoney}, {"YJMoney", r.YJMoney},
                  {"BKZFMoney", r.BKZFMoney}};
    } else if (desk.msgId == StepId(FrontDeskStep::CheckOut)) {
        table = QStringLiteral("Hotel_BKKD");
        // Here the head is looked up by the bill of the room the window was opened for, while the
        // other single-bill branches use the served room's BillCode.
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
        // A marker in a select list has no column to take its type from, so each one is cast:
        // doubles to NUMERIC, everything else to text. This makes the C++ type of the PrintRoom
        // member decide the type the template sees.
        const bool number = e.value.typeId() == QMetaType::Double;
        sql += (number ? QStringLiteral("CAST(? AS NUMERIC) As ") : QStringLiteral("CAST(? AS VARCHAR(255)) As "))
             + QLatin1String(e.column) + QStringLiteral(", ");
        params << e.value;
    }
    // Markers are filled by position, so the values must follow the text: extras first, then the
    // room's Code, then the bill codes. For a joint check-out of bills A and B that is five
    // amounts, r.Code, A, B.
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

// An unusable table name leaves `sql` empty. At check-out the codes of the left grid, when there
// are some, take the place of the single guest bill; otherwise the source bill goes before the
// served room's own.
PrintQuery BuildPrintLineSql(const FrontDeskPrint& desk, const QString& lineTable)
{
    PrintQuery q;
    if (!db::sql::IsIdentifier(lineTable))
        return q;
    const QString guestBill = desk.sourceBillCode.isEmpty() ? desk.room.BillCode : desk.sourceBillCode;
    QString where;
    if (desk.msgId == StepId(FrontDeskStep::CheckOut) && !desk.leftBillCodes.isEmpty()) {
        where = billCodeList(desk.leftBillCodes, q.params);
    } else {
        where = QStringLiteral("BillCode=?");
        q.params << guestBill;
    }
    // An expense bill's lines are fee lines: no prices, no discount.
    if (desk.msgId == StepId(FrontDeskStep::ExpenseBill)) {
        // Returning here also means that unprintedOnly and byGroup have no effect on an expense
        // bill.
        q.sql = QStringLiteral("SELECT * FROM %1 Where ").arg(lineTable) + where + QStringLiteral(" Order By OrderNo");
        return q;
    }
    // SumHK is the amount at the original price and SumYH the discount: 2 pieces at OriginPrice
    // 100 and Price 80 give 200 and 40.
    q.sql = QStringLiteral("SELECT *, OriginPrice*Amount As SumHK, Amount*(OriginPrice-Price) As SumYH FROM %1 Where ")
                .arg(lineTable)
          + where;
    // Rooms (goods kind 2) never print among the unprinted lines.
    if (desk.unprintedOnly)
        q.sql += QStringLiteral(" And PrintFlag=0 And MtlType<>2");
    // Ordering by GroupName first keeps the lines of a group next to each other, with OrderNo
    // deciding inside the group.
    q.sql += desk.byGroup ? QStringLiteral(" Order By GroupName, OrderNo") : QStringLiteral(" Order By OrderNo");
    return q;
}

std::unique_ptr<db::Recordset> BuildPrintHeadSql(db::Connection& conn, const clsOrder& order, const QString& t)
{
    if (!db::sql::IsIdentifier(t))
        return nullptr;
    QString sql;
    // These heads are read without the kind names, so a template for them has no SKTypeEx,
    // FKTypeEx or TKTypeEx field.
    if (order.OrderType() == 56 || t.startsWith(QStringLiteral("SC"), Qt::CaseInsensitive)
        || t.startsWith(QStringLiteral("CW"), Qt::CaseInsensitive)) {
        sql = QStringLiteral("SELECT %1.* FROM %1 WHERE %1.Code=?").arg(t);
    } else {
        // Pub_SFType is joined three times under its own alias because one head may refer to three
        // different kinds. Each `%1` is filled with the same table name by the one arg call.
        sql = QStringLiteral("SELECT %1.*, S.SKTypeEx, F.FKTypeEx, T.TKTypeEx FROM ((%1 LEFT JOIN Pub_SFType AS S ON "
                             "%1.SKType = S.SKType) LEFT JOIN Pub_SFType AS F ON %1.FKType = F.FKType) "
                             "LEFT JOIN Pub_SFType AS T ON %1.TKType = T.TKType WHERE %1.Code=?")
                  .arg(t);
    }
    return conn.OpenRecordset(sql, {order.Code});
}

// Chooses between three statements: a plain read for tables other than the two goods line tables,
// a grouped one when `merge` is set, and a detailed one. The order's Code is bound in advance
// because each of them has exactly one marker. An empty `sql`, not empty `params`, tells that the
// table name was refused.
PrintQuery BuildPrintLineSql(const clsOrder& order, const QString& headTable, const QString& lineTable, bool merge)
{
    PrintQuery q;
    q.params << order.Code;
    if (!db::sql::IsIdentifier(lineTable))
        return q;
    const bool goodsLines = lineTable.compare(QStringLiteral("JXC_IOCKCJB"), Qt::CaseInsensitive) == 0
                         || lineTable.compare(QStringLiteral("JXC_OrderCJB"), Qt::CaseInsensitive) == 0;
    if (!goodsLines || !db::sql::IsIdentifier(headTable)) {
        q.sql = QStringLiteral("SELECT * FROM %1 Where BillCode=? Order By OrderNo").arg(lineTable);
        return q;
    }
    // The assembled goods of an assembly bill prints apart; a transfer prints its outgoing half.
    QString only;
    // COALESCE makes a line whose IsZZCX is NULL count as an ordinary line; a bare comparison with
    // 0 would drop it.
    if (order.OrderType() == 58)
        only = QStringLiteral(" And COALESCE(J.IsZZCX,0)=0");
    if (order.OrderType() == 57)
        only = QStringLiteral(" And J.IOType<0");
    // A template of lines names each line's bill: its date, party and warehouses.
    const QString head = QStringLiteral("H.BillDate,H.Customer,H.Vender,H.InCK,H.OutCK");
    // The left join keeps lines whose head row is not found; their head columns are then NULL.
    const QString withHead = QStringLiteral(" LEFT JOIN %1 AS H ON H.Code = J.BillCode").arg(headTable);
    if (merge) {
        // Lines fall together only if every grouped column agrees, prices included. Two lines of
        // the same goods at Price 10 with amounts 2 and 3 become one with Amount 5 and SumP 50,
        // while a third at Price 9 stays apart. The head columns stand in both the select list and
        // the Group By, so a column added to `head` serves both. A merged row has no single
        // OrderNo, hence the order by CLCode.
        q.sql = QStringLiteral("Select J.CLCode,J.CodeEx,J.CLName,J.XHType,J.Unit,J.OriginPrice,J.Price,J.CJPrice,"
                               "Sum(J.Amount) As Amount,Sum(J.OriginPrice*J.Amount) As SumHK,Sum(J.Price*J.Amount) As SumP,"
                               "Sum(J.SumCess) As SumCess,J.BillCode,%4 From %1 AS J%3 Where J.BillCode=?%2 Group By J.CLCode,"
                               "J.CodeEx,J.CLName,J.XHType,J.Unit,J.OriginPrice,J.Price,J.CJPrice,J.BillCode,%4 "
                               "Order By J.CLCode")
                    .arg(lineTable, only, withHead, head);
        return q;
    }
    // SumHK is the stored SumP less SumCess, so 113 with 13 gives 100; the merged statement fills
    // the same name from OriginPrice*Amount. GroupName comes through a left join, so goods missing
    // from the view still print.
    q.sql = QStringLiteral("SELECT J.*, J.SumP-J.SumCess As SumHK, V.GroupName, %4 FROM %1 AS J%3 LEFT JOIN v_PubCJB AS V "
                           "ON J.CLCode = V.Code Where J.BillCode=?%2")
                .arg(lineTable, only, withHead, head);
    q.sql += QStringLiteral(" Order By J.OrderNo");
    return q;
}

std::unique_ptr<db::Recordset> OpenPrintLines(db::Connection& conn, const PrintQuery& q, const QString& procName)
{
    auto lines = conn.OpenRecordset(q.sql, q.params);
    // The log gets at most the first 200 characters of the statement, without its bound values.
    if (!lines)
        WriteErrLog(QStringLiteral("dlgOrder"), procName, q.sql.left(200), conn.LastErrorText());
    return lines;
}

// Gathers the parameters into one hash, where the prefixes keep equal column names of different
// tables apart. A party is looked up by name, and one that is not found simply leaves its keys
// out, so a template can't count on them being present.
QHash<QString, QString> BuildRptParm(db::Connection& conn, const clsOrder& order, const QString& lineTable)
{
    QHash<QString, QString> parm;
    const QString proc = QStringLiteral("BuildRptParm");
    if (!order.Vender.isEmpty()) {
        // The aliases add to the row's own columns: the template gets v_corpcode and v_corpname
        // besides v_code and v_name.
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
        // Every row becomes one parameter, so a Code of "Tel" is read as l_tel. If two codes
        // differ only in case, the later row replaces the earlier one.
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
        // Set even when no assembled line was found, and after addFirstRow, so it replaces a
        // column of that name. Type 0 prints as an assembly bill, any other value as a disassembly
        // bill.
        parm.insert(QStringLiteral("zz_zzcxtype"), order.ZZCXType == 0 ? QStringLiteral("组装单") : QStringLiteral("拆卸单"));
    }
    return parm;
}

// Works in two passes: the distinct printers of the bill's lines are read first, then one line
// query is prepared for each. The line queries are only returned, not run. A failure is logged and
// gives an empty vector, the same result as a bill without matching lines.
std::vector<GroupPrint> BuildGroupPrints(db::Connection& conn, const QString& guestBill, bool unprintedOnly)
{
    // A line belongs to the group of its goods; a line without a group, or of
    // a group without a printer, prints on the program's printer.
    QString from = QStringLiteral(" FROM Hotel_XFMX X LEFT JOIN Pub_CJGroup G ON G.ID = X.GroupID WHERE X.BillCode=?");
    if (unprintedOnly)
        from += QStringLiteral(" And X.PrintFlag=0 And X.MtlType<>2");
    // The same expression lists the printers and later filters the lines. A NULL printer therefore
    // matches its own query; a plain G.DftPrint=? would never be true for it and those lines would
    // go unprinted.
    const QString printer = QStringLiteral("COALESCE(G.DftPrint,'')");
    std::vector<GroupPrint> out;
    const auto printers = conn.OpenRecordset(
        QStringLiteral("SELECT DISTINCT ") + printer + QStringLiteral(" As DftPrint") + from + QStringLiteral(" ORDER BY 1"),
        {guestBill});
    if (!printers) {
        WriteErrLog(kPrintModule, QStringLiteral("ProcPrintPreviewEx"), guestBill, conn.LastErrorText());
        return out;
    }
    for (printers->MoveFirst(); !printers->Eof(); printers->MoveNext()) {
        GroupPrint g;
        g.printer = printers->Text(0);
        g.lines.sql = QStringLiteral("SELECT COALESCE(G.Name, X.GroupName) As GroupName, G.DftPrint, X.*") + from + QStringLiteral(" And ")
                    + printer + QStringLiteral("=? ORDER BY X.ID");
        // `from` holds the marker for the guest bill and the printer's marker follows it, which
        // fixes this order.
        g.lines.params = {guestBill, g.printer};
        out.push_back(std::move(g));
    }
    return out;
}

// Replaces the bill's rows in the work table with one row per grid row inside a transaction,
// commits, and then reads them back with amounts and group names. Every failing step goes through
// `failed`, which logs the connection's error and yields null.
std::unique_ptr<db::Recordset> BuildSizeLines(db::Connection& conn, const grid::Grid& lines, const clsOrder& order)
{
    const QString proc = QStringLiteral("GetSubRsEx");
    const auto failed = [&](const QString& context) {
        WriteErrLog(kPrintModule, proc, context, conn.LastErrorText());
        return nullptr;
    };
    // The size columns run from the first headed "尺码" to the one before SizeEx.
    int first = -1;
    for (int c = lines.FixedCols(); c < lines.Cols() && first < 0; ++c)
        if (lines.TextMatrix(0, c).startsWith(QStringLiteral("尺码")))
            first = c;
    // With size headings in columns 8 to 10 and SizeEx in column 11, `first` is 8 and `last` is
    // 10, and the cells go to M1, M2 and M3.
    const int last = lines.ColIndex(QStringLiteral("SizeEx")) - 1;
    db::Transaction tx(conn);
    if (!tx.IsActive())
        return failed(order.Code);
    // The work table serves every user: only this bill's rows are replaced.
    if (!conn.Execute(QStringLiteral("Delete From JXC_IOCKCJBEx Where BillCode=?"), {order.Code}))
        return failed(order.Code);
    // The condition is never true: the recordset is opened empty, just to add rows through it.
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From JXC_IOCKCJBEx Where 1=0"));
    if (!rs)
        return failed(order.Code);
    for (int r = lines.FixedRows(); r < lines.Rows(); ++r) {
        std::shared_ptr<clsMtl> mtl = goods::RowMtl(lines, r);
        // A row without a goods object of its own gets a temporary one filled from its cells, so
        // both kinds of row are written the same way.
        if (!mtl) {
            mtl = std::make_shared<clsMtl>();
            goods::UpdateGridRowToMtl(lines, r, *mtl);
        }
        rs->AddNew();
        mtl->Serial(false, *rs);
        // Set after Serial so that the row carries this bill's code whatever Serial wrote; the
        // delete above and the query below find the rows by it.
        rs->SetValue(QStringLiteral("BillCode"), order.Code);
        // Without a size heading `first` is still -1 and the loop does not run. `n` counts on even
        // where the table has no such field, so a size column beyond the table's M fields is left
        // out without shifting the others.
        for (int c = first, n = 1; first > 0 && c <= last; ++c, ++n)
            if (const QString field = QStringLiteral("M%1").arg(n); rs->HasField(field))
                rs->SetValue(field, LeadingNumber(lines.TextMatrix(r, c)));
        rs->SetValue(QStringLiteral("PerJS"), mtl->PerJS());
        if (!rs->Update())
            return failed(order.Code);
    }
    if (!tx.Commit())
        return failed(order.Code);
    QString sql = QStringLiteral("SELECT J.*, J.OriginPrice*J.Amount As SumHK, V.GroupName FROM JXC_IOCKCJBEx J "
                                 "LEFT JOIN v_PubCJB V ON J.CLCode = V.Code Where J.BillCode=?");
    // The same two restrictions as in BuildPrintLineSql for ordinary bills; a change to one
    // belongs in both.
    if (order.OrderType() == 58)
        sql += QStringLiteral(" And COALESCE(J.IsZZCX,0)=0");
    if (order.OrderType() == 57)
        sql += QStringLiteral(" And J.IOType<0");
    sql += QStringLiteral(" Order By J.OrderNo");
    auto out = conn.OpenRecordset(sql, {order.Code});
    return out ? std::move(out) : failed(order.Code);
}

// Sets the flag that the unprintedOnly queries filter on, so it has to come after those queries
// have been read: once it is set they find no lines. A refused table name ends like a failed
// update, logged and false.
bool MarkGuestBillPrinted(db::Connection& conn, const QString& lineTable, const QString& guestBill)
{
    if (db::sql::IsIdentifier(lineTable)
        && conn.Execute(QStringLiteral("Update %1 Set PrintFlag=1 Where BillCode=?").arg(lineTable), {guestBill}))
        return true;
    WriteErrLog(kPrintModule, QStringLiteral("ProcPrintPreview"), lineTable, conn.LastErrorText());
    return false;
}
