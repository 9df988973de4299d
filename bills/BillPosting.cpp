// The posting routines of the bill engine: goods lines with stock and cost,
// referenced bills, money lines and advance bills.
#include "bills/BillEngine.h"

#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "forms/SerialAdoRs.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "goods/StockLedger.h"
#include "goods/clsMtl.h"
#include "goods/RecordMapping.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A grid cell's text as the value of a line table's column: numbers take the
// text's leading number (0 when there is none), dates the text when it is a
// date and today otherwise, anything else the text.
QVariant CellValue(const db::Recordset& rs, int field, const QString& text)
{
    // Field classes: 1 number, 2 date.
    switch (forms::FieldClassOf(rs, field)) {
    case 1:
        return LeadingNumber(text);
    case 2: {
        const QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (d.isValid())
            return d;
        const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
        // A null QTime beside a valid date means midnight, so a day without a clock time, and the
        // fallback to the current day, are both stored as the start of that day.
        return day.isValid() ? QDateTime(day, QTime()) : QDateTime(QDate::currentDate(), QTime());
    }
    // Text goes in untrimmed; the date branch trims only to be able to parse.
    default:
        return text;
    }
}

// Bill types whose incoming or returned goods average the cost price; a cash
// purchase buys as a receipt does.
bool averagesCost(int type)
{
    // CalcMtlCostPrice weighs the lines of these types with the sign of order.InOutType, so a type
    // added here needs that sign set on its orders. Type 53 is also handled apart in
    // UpdateStockByMtl.
    return type == 31 || type == 33 || type == 36 || type == 53 || type == 56;
}

// The condition begins with And, so it can only follow a Where that already has a condition. A
// null EditFlag counts as 0 and keeps the line valid; up to version 10 the result is empty and
// every line counts.
QString notVoidLine(int dbVer)
{
    return dbVer > 10 ? QStringLiteral(" And COALESCE(EditFlag,0)>-1") : QString();
}

}  // namespace

// ---------------------------------------------------------------- goods lines

bool BillEngine::SaveMtls(clsOrder& order, BillLines& lines, int ioType, const QString& ckName)
{
    // The steps depend on each other: the rows are written first, then the stock is recounted from
    // them, then the referenced bills are summed from them. A false return leaves the statements
    // already run as they are, so undoing them is up to the caller.
    const int type = order.OrderType();
    const QString table = GetOrderDetailTable(type);
    const QString proc = QStringLiteral("SaveMtls");
    if (table.isEmpty()) {
        logErr(proc, QStringLiteral("cOrder"), QStringLiteral("单据类型没有明细表"));
        return false;
    }
    auto rs = mConn.NewRows(table);
    if (!rs) {
        logErr(proc, QStringLiteral("cOrder"));
        return false;
    }
    // Blank rows, and rows without a quantity where the grid has one, go.
    auto& g = lines.goods;
    // erase returns the next position, so the iterator advances only when a row is kept. The rows
    // leave the caller's own list, which means the numbering and the stock recount below never
    // meet them. A row with only a code or only a name is kept.
    for (auto it = g.begin(); it != g.end();) {
        const clsMtl& m = **it;
        const bool blank = m.Code.isEmpty() && m.Name.isEmpty();
        if (blank || (lines.hasAmountColumn && m.Amount() == 0))
            it = g.erase(it);
        else
            ++it;
    }
    // A hash has no order of its own, so the list holds the referenced bills in the order of the
    // lines. When several lines name the same bill, the type on the first of them is used.
    QStringList relOrder;
    QHash<QString, int> relTypes;
    int no = 0;
    // Has to live through the whole loop: while mIdRun names this table, newLineRow can count on
    // from the first id instead of asking for a new one per line.
    const IdRun run{*this, table};
    // Lines that average the cost are written one by one, each weighed
    // against those before it; the others go in one statement.
    const bool averages = type > 10 && averagesCost(type);
    // The lineWritten callback is told of each line right after its Update, so rows are not held
    // back when someone listens.
    if (!averages && !lineWritten)
        rs->HoldAdds();
    for (auto& p : g) {
        clsMtl& line = *p;
        // Counting starts at 1 and has no gaps, because the blank rows are already gone.
        line.OrderNo = ++no;
        // On incoming lines the price becomes the cost, and CalcMtlCostPrice later weighs the line
        // with it. A price of 12.5 gives a cost of 12.5; a price of 0 with unpricedKeepCost set
        // leaves the cost the line came with. Type 42 keeps its cost in either case.
        if (ioType == 1 && type != 42 && !(lines.unpricedKeepCost && line.Price() == 0))
            line.CostPrice = line.Price();
        if (type > 10) {
            line.IOType = ioType;
            line.CKName = ckName;
        }
        // Nothing has drawn on a line that is just being written. Sums of Amount-AmountExec over
        // these lines then count the full quantity, where an old value would reduce it.
        line.AmountExec = 0;
        if (!newGoodsRow(proc, table, *rs, order, line, false))
            return false;
        if (!line.RelBillCode.isEmpty()) {
            rs->SetValue(QStringLiteral("RelBillCode"), line.RelBillCode);
            if (!relTypes.contains(line.RelBillCode)) {
                relTypes.insert(line.RelBillCode, line.RelOrderType);
                relOrder << line.RelBillCode;
            }
        }
        if (!rs->Update()) {
            logErr(proc, QStringLiteral("cOrder"));
            return false;
        }
        // Each line averages the cost against the lines written before it;
        // the stock is recounted once per warehouse and goods below.
        if (averages && !CalcMtlCostPrice(order, line))
            return false;
        if (lineWritten)
            lineWritten(line.OrderNo);
    }
    // Sends the rows held since HoldAdds. It has to come before the stock recount and the sums of
    // the referenced bills, since both work from the stored lines.
    if (!rs->FlushAdds()) {
        logErr(proc, QStringLiteral("cOrder"));
        return false;
    }
    // Types up to 10 do not move stock, as the same test further up leaves their IOType and CKName
    // alone.
    if (type > 10 && !UpdateStockByLines(order, lines))
        return false;
    // The executed quantities are stored before the flag is set, because UpdateRelOrderFlag
    // decides by comparing Amount with the AmountExec just written.
    for (const QString& rel : relOrder) {
        if (!UpdateRelOrderExec(rel, type, relTypes.value(rel), &order) || !UpdateRelOrderFlag(rel, relTypes.value(rel)))
            return false;
    }
    return true;
}

bool BillEngine::SaveAssemblyLine(clsOrder& order, clsMtl& line)
{
    // The assembled goods are one extra line of the bill, marked by IsZZCX = 1 and by number 0,
    // while SaveMtls numbers the components from 1.
    const QString table = GetOrderDetailTable(order.OrderType());
    auto rs = mConn.NewRows(table);
    if (!rs) {
        logErr(QStringLiteral("SerailMtl"), QStringLiteral("cOrder"));
        return false;
    }
    line.CKName = order.InCK;
    // ZZCXType 0 brings the assembled goods in (1), any other value takes them out (-1).
    // UpdateRelOrderByMtl multiplies the quantity by this sign when it sums.
    line.IOType = order.ZZCXType == 0 ? 1 : -1;
    line.OrderNo = 0;
    if (!newGoodsRow(QStringLiteral("SerailMtl"), table, *rs, order, line, true))
        return false;
    rs->SetValue(QStringLiteral("CKName"), order.InCK);
    rs->SetValue(QStringLiteral("IOType"), line.IOType);
    if (!rs->Update()) {
        logErr(QStringLiteral("SerailMtl"), QStringLiteral("cOrder"));
        return false;
    }
    // The assembled goods move in the head's warehouse in both directions.
    if (!RecountStock(order.Code, order.InCK, line))
        return false;
    // Comes after the Update above because the sum is taken over the stored lines, this one
    // included.
    return UpdateRelOrderByMtl(order, line);
}

// ---------------------------------------------------------------- stock and cost

QStringList BillEngine::StockWarehouses(const clsOrder& order) const
{
    // The order of the names matters to UpdateStockByLines: a line ends up showing the stock of
    // the last warehouse in the list, which for type 57 is OutCK.
    switch (order.OrderType()) {
    case 31: case 56: case 53: case 35: case 36: case 42: case 52:
        return {order.InCK};
    case 33: case 41: case 43: case 44: case 46: case 51:
        return {order.OutCK};
    case 57:
        return {order.InCK, order.OutCK};
    case 58:
        // Assembly and disassembly both move the components in the head's
        // warehouse.
        return {order.InCK};
    // Other types take whichever warehouses the head names. With both blank the list is empty and
    // nothing is recounted, whereas the types listed above return their warehouse even when its
    // name is blank.
    default: {
        QStringList w;
        if (!order.InCK.isEmpty())
            w << order.InCK;
        if (!order.OutCK.isEmpty())
            w << order.OutCK;
        return w;
    }
    }
}

bool BillEngine::UpdateStockByMtl(clsOrder& order, clsMtl& line)
{
    // Handles a single line, where UpdateStockByLines handles a whole bill. For type 53 the cost
    // is averaged before the stock is recounted, for the other averaging types afterwards; each
    // type averages once.
    const int t = order.OrderType();
    const bool averages = averagesCost(t);
    if (t == 53 && !CalcMtlCostPrice(order, line))
        return false;
    for (const QString& w : StockWarehouses(order)) {
        if (!RecountStock(order.Code, w, line))
            return false;
    }
    if (averages && t != 53 && !CalcMtlCostPrice(order, line))
        return false;
    return true;
}

bool BillEngine::RecountStock(const QString& billCode, const QString& ckName, clsMtl& line)
{
    // A bill with an active posting is counted through mPosting, any other straight from the
    // ledger. RecountStocks and CalcMtlCostPrice make the same choice by the same bill code, so
    // the three have to stay in step.
    return mPosting.Active(billCode) ? mPosting.Recount(ckName, line) : RecalcMtlStockInCK(mConn, ckName, line);
}

bool BillEngine::RecountStocks(const QString& billCode, const std::vector<std::pair<QString, clsMtl*>>& targets,
                               std::vector<double>& stocks, const StockPosting::Rider* rider, bool* rode)
{
    // Cleared before anything else, so that the caller reads false on every path where the rider
    // did not run.
    if (rode)
        *rode = false;
    stocks.clear();
    if (targets.empty())
        return true;
    // Only this path can carry the rider. In the loop below it is not run and rode stays false,
    // which tells UpdateStockByLines that the party totals are still to be settled.
    if (mPosting.Active(billCode))
        return mPosting.RecountMany(targets, stocks, rider, rode);
    // One line can stand for its goods in two warehouses. Its CurCkSumAmount is therefore copied
    // right after each recount, before the next one overwrites it. The results keep the order of
    // the targets.
    for (const auto& [w, line] : targets) {
        if (!RecalcMtlStockInCK(mConn, w, *line))
            return false;
        stocks.push_back(line->CurCkSumAmount);
    }
    return true;
}

bool BillEngine::CalcMtlCostPrice(clsOrder& order, clsMtl& line)
{
    // With averaging switched off, or for an operation other than 2, the stored cost stays as it
    // is, and that counts as success.
    if (mOpt.GoodsPriceCalcType == 0 || order.OperType != 2)
        return true;
    const QString proc = QStringLiteral("CalcMtlCostPrice");
    // Stock of every other line of the goods, the lines of this bill written
    // before this one included: two lines of one goods weigh as one receipt.
    double s = 0;
    // The line's own quantity is left out by its ID, so the ID must already be assigned;
    // newGoodsRow does that before the row is written.
    if (mPosting.Active(order.Code)) {
        if (!mPosting.StockBesideLine(line.Code, line.ID, s)) {
            logErr(proc, QStringLiteral("cOrder"));
            return false;
        }
    } else if (!LedgerStockBesideLine(mConn, line.Code, order.Code, line.ID, s)) {
        logErr(proc, QStringLiteral("cOrder"));
        return false;
    }
    // Read anew for each line: an earlier line of the same bill with the same goods may just have
    // changed the cost, and this line has to build on that.
    const auto goods = mConn.OpenRecordset(QStringLiteral("Select CostPrice From Pub_CJB Where Code=?"), {line.Code});
    if (!goods) {
        logErr(proc, QStringLiteral("cOrder"));
        return false;
    }
    if (goods->RecordCount() == 0) {
        logErr(proc, QStringLiteral("cOrder"), QStringLiteral("没有商品 ") + line.Code);
        return true;  // nothing to average; the cost of an unknown goods item stays unknown
    }
    goods->MoveFirst();
    const double c0 = goods->Number(QStringLiteral("CostPrice"));
    const double a = line.Amount();
    const double p = line.CostPrice;
    const int d = order.InOutType;
    // InOutType gives the direction. With 10 in stock at cost 5, a receipt of 5 at 8 gives q = 15
    // and a cost of (40 + 50) / 15 = 6. A return of 2 at 8 gives q = 8 and (-16 + 50) / 8 = 4.25.
    // The check that follows also keeps the division away from zero.
    const double q = d * a + s;
    // With nothing (or less) left in stock the average means nothing: keep it.
    if (q <= 0)
        return true;
    // Stock at or below zero before the line carries no cost of its own: the
    // line's price is the cost.
    const double cost = s <= 0 ? p : (a * p * d + s * c0) / q;
    // Only the goods record takes the new average; the line keeps the cost it was written with.
    return exec(proc, QStringLiteral("Update Pub_CJB Set CostPrice=? Where Code=?"), {cost, line.Code});
}

bool BillEngine::UpdateStockByLines(clsOrder& order, const BillLines& lines)
{
    if (order.OrderType() <= 10 || LineKindOf(order.OrderType()) != 1)
        return true;
    // Each warehouse and goods once, in the order of the lines.
    QHash<QString, int> index;
    // Holds plain pointers into lines.goods, which keeps ownership, so that list must not change
    // until the recount is done. Lines A, B, A in warehouses W1 and W2 give four targets: A/W1,
    // A/W2, B/W1 and B/W2. The third line adds none and shares those of the first.
    std::vector<std::pair<QString, clsMtl*>> targets;
    const QStringList warehouses = StockWarehouses(order);
    for (const auto& p : lines.goods) {
        for (const QString& w : warehouses) {
            // The separator character keeps pairs apart that would otherwise join to the same
            // text, such as "ab" with "c" and "a" with "bc". The lookup at the end of the method
            // must build the key in exactly the same way.
            const QString key = w.trimmed() + QChar(1) + p->Code;
            if (!index.contains(key)) {
                index.insert(key, static_cast<int>(targets.size()));
                targets.emplace_back(w, p.get());
            }
        }
    }
    // Runs parallel to targets, so the position stored in the index finds the stock of a warehouse
    // and goods.
    std::vector<double> stocks;
    // A bill whose own head is all its party's totals wait for settles them
    // in the statement that stores the stock (on the server): the head is
    // written by then, and nothing later in the operation changes what it
    // gives its party.
    std::optional<StockPosting::Rider> rider;
    // Without a rider, because the conditions fail or SettleParts gives nothing, the recount goes
    // ahead alone and the totals stay noted.
    if (mConn.isServer() && !targets.empty() && mTotals.OnlyNoted(GetOrderTable(order.OrderType()), order.Code))
        if (auto parts = mTotals.SettleParts())
            rider = StockPosting::Rider{std::move(parts->first), std::move(parts->second)};
    bool rode = false;
    if (!RecountStocks(order.Code, targets, stocks, rider ? &*rider : nullptr, &rode))
        return false;
    // The totals may be reported as settled only when the statement really carried them; otherwise
    // they would drop out without having been written.
    if (rode)
        mTotals.SettledAlong();
    // Every line shows the stock of its goods, in its last warehouse.
    for (const auto& p : lines.goods)
        for (const QString& w : warehouses)
            p->CurCkSumAmount = stocks[index.value(w.trimmed() + QChar(1) + p->Code)];
    return true;
}

// ---------------------------------------------------------------- referenced bills

bool BillEngine::UpdateRelOrderExec(const QString& relCode, int execType, int relType, const clsOrder* order)
{
    // The quantities are summed again from the stored lines and never adjusted by a difference, so
    // the method can run after any change and repeating it does no harm. execType picks the branch
    // and the table to sum from, relType the tables to write to. Only the branches for 4702 and
    // 4704 look into the order itself; the recursion merely hands it on.
    const QString proc = QStringLiteral("UpdateRelOrderExec");
    const QString execLines = GetOrderDetailTable(execType);
    const QString relHead = GetOrderTable(relType);
    const QString relLines = GetOrderDetailTable(relType);
    const QString filter = notVoidLine(mOpt.DBVer);
    if (relCode.isEmpty())
        return true;
    // Reads the first column of the first row, and gives 0 when no row comes back. A false return
    // is already logged and leaves the output as it was.
    auto sum = [&](const QString& sql, const QVariantList& params, double& out) {
        const auto rs = mConn.OpenRecordset(sql, params);
        if (!rs) {
            logErr(proc, QStringLiteral("cMtl"));
            return false;
        }
        out = rs->RecordCount() > 0 ? (rs->MoveFirst(), rs->Number(rs->FieldName(0))) : 0;
        return true;
    };
    // A false return means that the recordset is null and the error is logged, so callers only
    // have to stop.
    auto relLineCodes = [&](bool onlyValid, std::unique_ptr<db::Recordset>& rs) {
        rs = mConn.OpenRecordset(QStringLiteral("Select * From ") + relLines + QStringLiteral(" Where BillCode=?")
                                     + (onlyValid ? filter : QString()) + QStringLiteral(" Order By ID"),
                                 {relCode});
        if (!rs)
            logErr(proc, QStringLiteral("cMtl"));
        return rs != nullptr;
    };
    // The referenced bill's executed quantity of one goods: `expr` summed over
    // the valid executing lines.
    // `onlyType` keeps the lines of bills of the executing type alone.
    auto storeExec = [&](const QString& expr, const QString& code, bool onlyType = false) {
        // The Update below finds its lines by bill and goods, so one call serves all lines of that
        // goods. This is why the callers keep a set of finished goods and skip repeats.
        double q = 0;
        const QString typed = onlyType ? QStringLiteral(" And BillCode In (Select Code From ") + GetOrderTable(execType)
                                             + QStringLiteral(" Where OrderType=?)")
                                       : QString();
        // The values have to follow the question marks in the text: the type filter is appended
        // last, so its value is too.
        QVariantList params{relCode, code};
        if (onlyType)
            params << execType;
        return sum(QStringLiteral("Select Sum(") + expr + QStringLiteral(") From ") + execLines
                       + QStringLiteral(" Where RelBillCode =? And CLCode =?") + filter + typed,
                   params, q)
            && exec(proc, QStringLiteral("Update ") + relLines + QStringLiteral(" Set AmountExec=? Where BillCode =? And CLCode =?"),
                    {q, relCode, code});
    };

    // These types act on a bill that may itself have been drawn from another one. First the head
    // gets the returned money, then its lines the returned quantity, and finally the bills behind
    // it are recounted.
    if (execType == 33 || execType == 42) {
        if (relHead.isEmpty() || relLines.isEmpty())
            return true;
        double yt = 0;
        if (!sum(QStringLiteral("Select Sum(SumP) As YTMoneyEx From v_cjIO Where RelBillCode=? And OrderType =?"),
                 {relCode, execType}, yt))
            return false;
        if (!exec(proc, QStringLiteral("Update ") + relHead + QStringLiteral(" Set YTMoney=? Where Code=?"),
                  {yt, relCode}))
            return false;
        std::unique_ptr<db::Recordset> rs;
        if (!relLineCodes(true, rs))
            return false;
        QStringList kept;
        QHash<QString, int> keptTypes;
        QSet<QString> doneGoods;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString code = rs->Text(QStringLiteral("CLCode"));
            const QString rel = rs->Text(QStringLiteral("RelBillCode"));
            // Sits before the check for finished goods on purpose: a second line of the same goods
            // may name a different bill, which would otherwise be missed.
            if (!rel.isEmpty() && !keptTypes.contains(rel)) {
                keptTypes.insert(rel, rs->Int(QStringLiteral("RelOrderType")));
                kept << rel;
            }
            if (doneGoods.contains(code))
                continue;
            doneGoods.insert(code);
            // Only the returns execute a receipt or issue; a requisition
            // taken from it does not.
            if (!storeExec(QStringLiteral("Amount"), code, true))
                return false;
        }
        // Passes the return on to the bills behind. If 10 were received and 3 returned, the
        // receipt line now has AmountExec 3, and the nested call sums Amount-AmountExec, so the
        // order behind it counts 7 as executed. This must follow the loop above, which stores that
        // 3.
        if (mOpt.THAutoCalcDD == 1) {
            for (const QString& rel : kept) {
                if (!UpdateRelOrderExec(rel, relType, keptTypes.value(rel), order)
                    || !UpdateRelOrderFlag(rel, keptTypes.value(rel)))
                    return false;
            }
        }
        return true;
    }
    // Against a bill of type 4702 the issued quantity goes to LYAmount, against type 6 to the
    // usual AmountExec. References of other types are left alone.
    if (execType == 51) {
        if (relType != 4702 && relType != 6)
            return true;
        std::unique_ptr<db::Recordset> rs;
        if (!relLineCodes(false, rs))
            return false;
        QSet<QString> doneGoods;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString code = rs->Text(QStringLiteral("CLCode"));
            if (doneGoods.contains(code))
                continue;
            doneGoods.insert(code);
            double q = 0;
            if (relType == 4702) {
                if (!sum(QStringLiteral("Select Sum(Amount) From JXC_IOCKCJB Where RelBillCode=? And CLCode=?") + filter,
                         {relCode, code}, q)
                    || !exec(proc, QStringLiteral("Update SC_JGDetail Set LYAmount=? Where BillCode=? And CLCode=?"),
                             {q, relCode, code}))
                    return false;
            } else if (!storeExec(QStringLiteral("Amount-AmountExec"), code)) {
                return false;
            }
        }
        return true;
    }
    if (execType == 4701 || execType == 4703)
        return true;
    // Works on heads only: the quantities of all SC_JGD bills that name the referenced bill are
    // added up and stored on its SC_JHD head.
    if (execType == 4702) {
        if (!order || order->RelBillCode.isEmpty())
            return true;
        double q = 0;
        return sum(QStringLiteral("Select Sum(JGAmount) From SC_JGD Where RelBillCode=?"), {relCode}, q)
            && exec(proc, QStringLiteral("Update SC_JHD Set YXDAmount=? Where Code=?"), {q, relCode});
    }
    // Starts from the stored lines of the order in hand, so they must be written before this call.
    // The sums then cover every SC_YSDetail line that names the referenced bill, including those
    // of other bills.
    if (execType == 4704) {
        if (!order)
            return true;
        const auto rs = mConn.OpenRecordset(QStringLiteral("Select * From SC_YSDetail Where BillCode=? Order By ID"),
                                            {order->Code});
        if (!rs) {
            logErr(proc, QStringLiteral("cMtl"));
            return false;
        }
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString code = rs->Text(QStringLiteral("CLCode"));
            double ys = 0, fp = 0;
            if (!sum(QStringLiteral("Select Sum(YSAmount) From SC_YSDetail Where RelBillCode=? And CLCode=?"),
                     {relCode, code}, ys)
                || !sum(QStringLiteral("Select Sum(FPAmount) From SC_YSDetail Where RelBillCode=? And CLCode=?"),
                        {relCode, code}, fp)
                || !exec(proc, QStringLiteral("Update SC_JGD Set SYAmount=?, FPAmount=? Where Code=?"), {ys, fp, relCode}))
                return false;
            const auto bom = mConn.OpenRecordset(
                QStringLiteral("SELECT B.Amount As BomAmount, C.Code FROM SC_BOM AS B INNER JOIN Pub_CJB AS C "
                               "ON B.Code = C.Code Where B.ParentCode=?"),
                {code});
            if (!bom)
                continue;  // no bill of materials in this account set
            for (bom->MoveFirst(); !bom->Eof(); bom->MoveNext()) {
                // Turns finished quantity into component quantity. With 2 pieces per unit, 10 in
                // ys and 1 in fp, the component gets SYAmount (10 + 1) * 2 = 22 and FPAmount 1 * 2
                // = 2.
                const double per = bom->Number(QStringLiteral("BomAmount"));
                if (!exec(proc, QStringLiteral("Update SC_JGDetail Set SYAmount=?, FPAmount=? Where BillCode=? And CLCode=?"),
                          {(ys + fp) * per, fp * per, relCode, bom->Text(QStringLiteral("Code"))}))
                    return false;
            }
        }
        return true;
    }
    // Receipts and issues against orders, and every other stock bill.
    if (relLines.isEmpty() || execLines.isEmpty())
        return true;
    std::unique_ptr<db::Recordset> rs;
    if (!relLineCodes(false, rs))
        return false;
    QSet<QString> doneGoods;
    // Taken once before the loop, so that all goods of the bill carry the same day even when the
    // run crosses midnight.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->Text(QStringLiteral("CLCode"));
        if (doneGoods.contains(code))
            continue;
        doneGoods.insert(code);
        // Material requirements (4, 7) keep no executed quantity.
        if (relType != 4 && relType != 7 && !storeExec(QStringLiteral("Amount-AmountExec"), code))
            return false;
        if (relType == 1
            && !exec(proc, QStringLiteral("Update ") + relLines + QStringLiteral(" Set SJJHDate=? Where BillCode =? And CLCode =?"),
                     {today, relCode, code}))
            return false;
    }
    return true;
}

bool BillEngine::UpdateRelOrderFlag(const QString& relCode, int relType)
{
    // Types 4 and 7 keep no executed quantity, so there is nothing to tell whether they are
    // finished.
    if (relCode.isEmpty() || relType == 4 || relType == 7)
        return true;
    const QString head = GetOrderTable(relType);
    if (head != QStringLiteral("JXC_Order") && head != QStringLiteral("JXC_IOCK"))
        return true;
    const QString lines = GetOrderDetailTable(relType);
    const auto rs = mConn.OpenRecordset(
        QStringLiteral("Select Count(*) From ") + lines + QStringLiteral(" Where Amount-AmountExec>0 And BillCode =?"),
        {relCode});
    // A Count always returns one row, even for a bill without lines, so an empty result can only
    // mean failure.
    if (!rs || rs->RecordCount() == 0) {
        logErr(QStringLiteral("UpdateRelOrderFlag"), QStringLiteral("cMtl"));
        return false;
    }
    rs->MoveFirst();
    // The flag is 1 once no line has a remainder. Lines of 10 with 10 executed and 5 with 3
    // executed leave one open and give 0; when the second reaches 5 the flag turns to 1. A line
    // executed beyond its quantity counts as finished, and the flag goes back to 0 if the executed
    // quantity drops again.
    const int flag = rs->Number(rs->FieldName(0)) > 0 ? 0 : 1;
    return exec(QStringLiteral("UpdateRelOrderFlag"),
                QStringLiteral("Update ") + head + QStringLiteral(" Set FlagF=? Where Code =?"), {flag, relCode});
}

bool BillEngine::UpdateRelOrderByMtl(const clsOrder& order, const clsMtl& line)
{
    // Does for a single line what UpdateRelOrderExec does for a bill, but nets both directions by
    // IOType.
    if (line.RelOrderType == 0 || line.RelBillCode.isEmpty())
        return true;
    const QString table = GetOrderDetailTable(order.OrderType());
    const auto rs = mConn.OpenRecordset(QStringLiteral("Select Sum(Amount*IOType) As AmountExec From ") + table
                                            + QStringLiteral(" Where RelBillCode =? And CLCode =?")
                                            + notVoidLine(mOpt.DBVer),
                                        {line.RelBillCode, line.Code});
    if (!rs) {
        logErr(QStringLiteral("UpdateRelOrderByMtl"), QStringLiteral("cMtl"));
        return false;
    }
    // The sum carries the sign of the movement, while AmountExec is kept positive: outgoing lines
    // of 4 and 6 sum to -10 and are stored as 10.
    const double q = rs->RecordCount() > 0 ? std::abs((rs->MoveFirst(), rs->Number(rs->FieldName(0)))) : 0;
    if (line.RelOrderType == 4 || line.RelOrderType == 7)
        return true;
    return exec(QStringLiteral("UpdateRelOrderByMtl"),
                QStringLiteral("Update ") + GetOrderDetailTable(line.RelOrderType)
                    + QStringLiteral(" Set AmountExec =? Where BillCode =? And CLCode =?"),
                {q, line.RelBillCode, line.Code});
}

bool BillEngine::UpdateRelOrderInfo(const clsOrder& order, const BillLines& lines)
{
    // Recounts what the given lines refer to without writing the lines themselves. Each referenced
    // bill is handled once, with the type and remark of the first line that names it.
    const int t = order.OrderType();
    QStringList seen;
    // Money lines are collected and passed on together, so that bills sharing a head table can
    // share a statement; goods lines are worked through bill by bill.
    if (LineKindOf(t) == 2) {
        std::vector<FeeRef> refs;
        for (const auto& f : lines.fees) {
            if (f->RelBillCode.isEmpty() || seen.contains(f->RelBillCode))
                continue;
            seen << f->RelBillCode;
            refs.push_back({f->RelBillCode, f->RelOrderType, f->Remark});
        }
        return UpdateRelOrdersByFee(refs, t);
    }
    for (const auto& m : lines.goods) {
        if (m->RelBillCode.isEmpty() || seen.contains(m->RelBillCode))
            continue;
        seen << m->RelBillCode;
        if (!UpdateRelOrderExec(m->RelBillCode, t, m->RelOrderType, &order)
            || !UpdateRelOrderFlag(m->RelBillCode, m->RelOrderType))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- money

bool BillEngine::UpdateRelOrderByFee(const QString& relCode, int payType, int relType, const QString& remark)
{
    // Names no money bill to settle, so no party totals ride along with this call.
    return UpdateRelOrdersByFee({FeeRef{relCode, relType, remark}}, payType);
}

bool BillEngine::UpdateRelOrdersByFee(const std::vector<FeeRef>& refs, int payType, const QString& settleOf)
{
    // The settled money is built anew from the stored money lines, so this serves after lines were
    // deleted as well as after they were written. RemoveAdvanceFee relies on the first case,
    // SaveFee and BuildAdvanceFee on the second.
    const QString proc = QStringLiteral("UpdateRelOrderByFee");
    const QString payLines = GetOrderDetailTable(payType);
    if (payLines.isEmpty())
        return true;
    // Each settled bill once, by its head table.
    std::map<QString, QStringList> codesOf;
    QSet<QString> seen;
    // Codes that share a head table are gathered to be updated together. References without a
    // code, or of a type without a head table, are passed over silently.
    for (const FeeRef& r : refs) {
        const QString head = GetOrderTable(r.relType);
        if (r.code.isEmpty() || head.isEmpty() || seen.contains(head + QChar(1) + r.code))
            continue;
        seen.insert(head + QChar(1) + r.code);
        codesOf[head] << r.code;
    }
    // The same rule as notVoidLine, tied to the alias P so that EditFlag means the column of the
    // money line and not one of the head being updated.
    const QString notVoid = mOpt.DBVer > 10 ? QStringLiteral(" And COALESCE(P.EditFlag,0)>-1") : QString();
    // The money bill's party totals ride in the first statement: its head
    // and lines are written by then, and nothing later in the operation
    // changes what it gives its party.
    std::optional<std::pair<QString, QVariantList>> parts;
    // When no reference gives a head table the loop below does not run; the totals are then not
    // reported as settled and stay noted.
    if (!settleOf.isEmpty() && mConn.isServer() && mTotals.OnlyNoted(GetOrderTable(payType), settleOf))
        parts = mTotals.SettleParts();
    for (const auto& [head, codes] : codesOf) {
        // An order's deposit reaches it as the advance bill's line: not again.
        const QString deposit = head == QStringLiteral("JXC_Order") ? QString() : QStringLiteral("+COALESCE(YUSFK,0)");
        // Payments of 300 and 200 with 100 in YUSFK give 600. For JXC_Order they give 500, as the
        // deposit is already one of the lines. Without any valid line the COALESCE yields 0
        // instead of null, and only the deposit remains.
        const QString set = QStringLiteral("Update ") + head + QStringLiteral(" Set YSFMoney=COALESCE((Select Sum(P.BCSFMoney) From ")
                          + payLines + QStringLiteral(" P Where P.RelBillCode=") + head + QStringLiteral(".Code") + notVoid
                          + QStringLiteral("),0)") + deposit + QStringLiteral(" Where Code In (");
        // The codes go out in slices, which bounds the number of parameters in one statement; mid
        // simply returns fewer codes for the last slice.
        for (qsizetype from = 0; from < codes.size(); from += kCodesPerStatement) {
            const QStringList part = codes.mid(from, kCodesPerStatement);
            const QString sql = set + db::sql::Marks(part.size()) + QLatin1Char(')');
            if (parts) {
                // The With clause stands in front of the Update, so its parameters must come
                // before the codes.
                if (!exec(proc, QStringLiteral("With ") + parts->first + QLatin1Char(' ') + sql,
                          parts->second + QVariantList(part.begin(), part.end())))
                    return false;
                // Dropped right after the first success, so that the remaining slices and head
                // tables run the plain statement and the party totals are not applied a second
                // time.
                parts.reset();
                mTotals.SettledAlong();
            } else if (!exec(proc, sql, QVariantList(part.begin(), part.end()))) {
                return false;
            }
        }
    }
    // The rest only copies remarks, and only for type 81 with the option switched on.
    if (payType != 81 || mOpt.AutoCalcCMtlAmount == 0)
        return true;
    // The set is used again with different keys: here a bill counts once per line table, and the
    // remark of the first reference to it is the one written.
    seen.clear();
    for (const FeeRef& r : refs) {
        const QString relLines = GetOrderDetailTable(r.relType);
        if (r.code.isEmpty() || relLines.isEmpty() || GetOrderTable(r.relType).isEmpty()
            || seen.contains(relLines + QChar(1) + r.code))
            continue;
        seen.insert(relLines + QChar(1) + r.code);
        if (!exec(proc, QStringLiteral("Update ") + relLines + QStringLiteral(" Set Remark=? Where BillCode=?"), {r.remark, r.code})
            || !exec(proc, QStringLiteral("Update ") + relLines + QStringLiteral(" Set Memos=? Where BillCode=?"),
                     {r.remark, r.code}))
            return false;
    }
    return true;
}

std::unique_ptr<db::Recordset> BillEngine::clearLines(const QString& proc, const QString& table, const QString& billCode)
{
    // Only a null code skips the delete, which is how SaveFee and SavePDCJB ask for an empty
    // recordset alone. An empty but non-null code does run the delete. A null return is already
    // logged.
    if (!billCode.isNull()
        && !exec(proc, QStringLiteral("Delete From ") + table + QStringLiteral(" Where BillCode =?"), {billCode}))
        return nullptr;
    auto rs = mConn.NewRows(table);
    if (!rs)
        logErr(proc, QStringLiteral("cOrder"));
    return rs;
}

bool BillEngine::newLineRow(const QString& proc, const QString& table, db::Recordset& rs, int& id)
{
    // Within a run of lines the ids follow the first: the first allocation
    // holds the table's allocation lock to the transaction's end.
    if (mIdRun.table == table && mIdRun.last > 0) {
        id = ++mIdRun.last;
        rs.AddNew();
        return true;
    }
    const std::optional<int> next = newId(table);
    if (!next) {
        logErr(proc, table);
        return false;
    }
    id = *next;
    // A run starts only inside a transaction. Outside one the lock would not last until the next
    // line, so counting on could hit an id given to someone else; each line then asks newId.
    if (mIdRun.table == table && mConn.TransactionDepth() > 0)
        mIdRun.last = id;
    rs.AddNew();
    return true;
}

bool BillEngine::newGoodsRow(const QString& proc, const QString& table, db::Recordset& rs, const clsOrder& order,
                             clsMtl& line, bool assembled)
{
    // The new row has to exist before Serial fills it, and the keys are set after Serial so that
    // they have the last word. The row is not stored yet: the caller may add fields and must then
    // call Update.
    line.BillCode = order.Code;
    if (!newLineRow(proc, table, rs, line.ID))
        return false;
    line.Serial(false, rs);
    rs.SetValue(QStringLiteral("ID"), line.ID);
    rs.SetValue(QStringLiteral("BillCode"), order.Code);
    rs.SetValue(QStringLiteral("IsZZCX"), assembled ? 1 : 0);
    return true;
}

bool BillEngine::storeRow(const QString& proc, db::Recordset& rs)
{
    if (rs.Update())
        return true;
    logErr(proc, QStringLiteral("cOrder"));
    return false;
}

bool BillEngine::writeFee(const QString& proc, const QString& table, db::Recordset& rs, const QString& billCode,
                          clsFee& fee, bool withKind, int orderNo)
{
    fee.BillCode = billCode;
    if (!newLineRow(proc, table, rs, fee.ID))
        return false;
    fee.Serial(false, rs);
    // SaveFee asks for these columns, AddFee does not and leaves them to whatever Serial has put
    // in the row.
    if (withKind) {
        rs.SetValue(QStringLiteral("FeeType"), fee.FeeType);
        rs.SetValue(QStringLiteral("FeeName"), fee.FeeName);
        rs.SetValue(QStringLiteral("RelOrderType"), fee.RelOrderType);
    }
    rs.SetValue(QStringLiteral("BillCode"), billCode);
    rs.SetValue(QStringLiteral("ID"), fee.ID);
    // Marks the line as valid, so that the sums in UpdateRelOrdersByFee include it.
    rs.SetValue(QStringLiteral("EditFlag"), 0);
    // Not every money table needs this column; a negative index means that the table lacks it.
    if (rs.FieldIndex(QStringLiteral("OrderNo")) >= 0)
        rs.SetValue(QStringLiteral("OrderNo"), orderNo);
    return storeRow(proc, rs);
}

bool BillEngine::SaveFee(const QString& billCode, BillLines& lines, int orderType, const QString& table, bool fresh)
{
    const QString proc = QStringLiteral("SaveFee");
    // A fresh bill has no stored lines, so the null code saves the delete; otherwise all old lines
    // go before the new ones are written.
    auto rs = clearLines(proc, table, fresh ? QString() : billCode);
    if (!rs)
        return false;
    int no = 0;
    const IdRun run{*this, table};
    // The lines go in one statement, then each settled bill is counted once
    // (its last line's remark, as line by line).
    rs->HoldAdds();
    // The list keeps the bills in the order of their first line, while the hash moves on to the
    // last line of each. With remarks "a" and then "b" on two lines for one bill, "b" is passed
    // on. The pointers lead into lines.fees, which must not change until refs is filled.
    QStringList settled;
    QHash<QString, const clsFee*> lastOf;
    for (auto& p : lines.fees) {
        clsFee& fee = *p;
        if (!writeFee(proc, table, *rs, billCode, fee, true, ++no))
            return false;
        if (fee.RelBillCode.isEmpty())
            continue;
        const QString key = fee.RelBillCode + QChar(1) + QString::number(fee.RelOrderType);
        if (!lastOf.contains(key))
            settled << key;
        lastOf.insert(key, &fee);
    }
    // The held rows must be in the table before the settled bills are summed from it.
    if (!rs->FlushAdds()) {
        logErr(proc, QStringLiteral("cOrder"));
        return false;
    }
    std::vector<FeeRef> refs;
    for (const QString& key : std::as_const(settled)) {
        const clsFee& fee = *lastOf.value(key);
        refs.push_back({fee.RelBillCode, fee.RelOrderType, fee.Remark});
    }
    // Passing the bill's own code lets its party totals be settled in the first of these
    // statements.
    return UpdateRelOrdersByFee(refs, orderType, billCode);
}

bool BillEngine::AddFee(const QString& billCode, clsFee& fee, const QString& table)
{
    // Replaces all stored lines of the bill by this one. The settled bill is not recounted here;
    // BuildAdvanceFee does so itself afterwards.
    const QString proc = QStringLiteral("AddFee");
    auto rs = clearLines(proc, table, billCode);
    return rs && writeFee(proc, table, *rs, billCode, fee, false);
}

bool BillEngine::SaveCWDetail(const QString& billCode, const BillLines& lines, const QString& table)
{
    const QString proc = QStringLiteral("SaveCWDetail");
    auto rs = clearLines(proc, table, billCode);
    if (!rs)
        return false;
    int no = 0;
    for (const auto& row : lines.cells) {
        int id = 0;
        if (!newLineRow(proc, table, *rs, id))
            return false;
        // Written before the cells, so a grid column named OrderNo would replace this number.
        if (rs->FieldIndex(QStringLiteral("OrderNo")) >= 0)
            rs->SetValue(QStringLiteral("OrderNo"), ++no);
        for (const auto& [key, text] : row) {
            const int i = rs->FieldIndex(key);
            if (i < 0)
                continue;  // a grid column that is no field of the table
            rs->SetValue(rs->FieldName(i), CellValue(*rs, i, text));
        }
        // Set after the cells, so that grid columns of the same names cannot override the keys of
        // the row.
        rs->SetValue(QStringLiteral("BillCode"), billCode);
        rs->SetValue(QStringLiteral("ID"), id);
        if (!storeRow(proc, *rs))
            return false;
    }
    return true;
}

bool BillEngine::SavePDCJB(clsOrder& order, BillLines& lines, const QString& ckName)
{
    // Writes the lines only: neither the stock nor any referenced bill is recounted here. For type
    // 54 each line also puts its new price on the goods record.
    const QString proc = QStringLiteral("SavePDCJB");
    const QString table = GetOrderDetailTable(order.OrderType());
    // The caller has removed the stored lines.
    auto rs = clearLines(proc, table, QString());
    if (!rs)
        return false;
    int no = 0;
    for (auto& p : lines.goods) {
        clsMtl& line = *p;
        line.BillCode = order.Code;
        line.CKName = ckName;
        line.OrderNo = ++no;
        if (!newGoodsRow(proc, table, *rs, order, line, false))
            return false;
        rs->SetValue(QStringLiteral("CKName"), ckName);
        if (!storeRow(proc, *rs))
            return false;
        // A goods code that names no goods changes nothing.
        if (order.OrderType() == 54
            && !exec(proc, QStringLiteral("Update Pub_CJB Set SalePrice=? Where Code=?"), {line.PriceNew, line.Code}))
            return false;
    }
    return true;
}

bool BillEngine::RemoveAdvanceFee(const clsOrder& order)
{
    const QString proc = QStringLiteral("BuildAdvanceFee");
    // Only the bill generated from the order: its head names the order both
    // as source (OldCode) and as reference.
    const QString which = QStringLiteral("OldCode=? And RelBillCode=? And (OrderType=71 Or OrderType=81)");
    // Must come before the deletes: the note finds the bills by the same condition, which matches
    // nothing once the rows are gone.
    if (!mTotals.Note(mConn, QStringLiteral("JXC_SFB"), which, {order.Code, order.Code})) {
        logErr(proc, order.Code);
        return false;
    }
    // The lines go before the heads, because the subquery finds them through the heads.
    if (!exec(proc, QStringLiteral("Delete From JXC_SFDetail Where BillCode In (Select Code From JXC_SFB Where ") + which
                        + QStringLiteral(")"),
              {order.Code, order.Code})
        || !exec(proc, QStringLiteral("Delete From JXC_SFB Where ") + which, {order.Code, order.Code}))
        return false;
    // With the money lines gone, the recount takes the advance out of the order's settled money.
    const int payType = order.OrderType() == 1 ? 71 : 81;
    if (!UpdateRelOrderByFee(order.Code, payType, order.OrderType(), QString()))
        return false;
    // The party's received or paid money loses the advance.
    auto party = order.Clone();
    // The copy carries the order's party under the type of a money bill; the order itself stays
    // unchanged.
    party->SetOrderType(payType);
    return UpdateCrmInfoByOrder(*party);
}

bool BillEngine::BuildAdvanceFee(const clsOrder& order, const QString& billDate, QString advanceCode,
                                 QString* madeCode, db::Connection* sys)
{
    // Only types 1 and 2 can have an advance bill; any other type returns false before anything is
    // touched.
    const int t = order.OrderType();
    if (t != 1 && t != 2)
        return false;
    // An earlier advance bill goes first, so building again replaces it and the deposit does not
    // count twice. If a later step fails, this method does not bring the old one back.
    if (!RemoveAdvanceFee(order))
        return false;
    auto adv = order.Clone();
    // The copy starts with the order's own money and flags. The total becomes the deposit alone,
    // and the settled and returned money and both flags are cleared so that the new bill does not
    // inherit the state of the order.
    adv->TotalPrice = order.YUSFK;
    adv->RealSFMoney = order.RealSFMoney;
    adv->YSFMoney = 0;
    adv->YTMoney = 0;
    adv->FlagE = 0;
    adv->FlagF = 0;
    const int type = t == 2 ? 81 : 71;
    OrderInfo info;
    // Without this connection info keeps its defaults, and a purchase then takes the fixed caption
    // below if the default is empty.
    if (sys)
        info = InitOrderInfo(*sys, type);
    adv->SetOrderType(type);
    if (t == 2) {
        adv->OrderCaption = QStringLiteral("销售收款单");
        adv->SKType = 1;
        adv->Remark = QStringLiteral("销售订单[") + order.Code + QStringLiteral("]转预收款");
        adv->InOutType = 1;
    } else {
        adv->OrderCaption = info.Caption.isEmpty() ? QStringLiteral("采购付款单") : info.Caption;
        adv->FKType = 0;
        // A failed query or a missing row is no error here: the type stays 0 and the bill is still
        // built.
        const auto rs = mConn.OpenRecordset(QStringLiteral("Select FKType From Pub_SFType Where FKTypeEx=?"),
                                            {QStringLiteral("预付款")});
        if (rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            adv->FKType = rs->Int(QStringLiteral("FKType"));
        }
        adv->Remark = QStringLiteral("采购订单[") + order.BillDate + QStringLiteral("]转预付款");
        adv->InOutType = -1;
    }
    // RemoveAdvanceFee finds the bill by exactly these two fields, so both must hold the order's
    // code or the next rebuild would leave this bill standing.
    adv->OldCode = order.Code;
    adv->RelBillCode = order.Code;
    QString date = billDate;
    if (advanceCode.isEmpty())
        advanceCode = GetOrderCodeOn(mConn, mOpt.UserID, type, info.PreCode, QString(), date);
    if (advanceCode.isEmpty())
        return false;
    adv->Code = advanceCode;
    adv->OperType = 2;
    if (!AddOrder(*adv))
        return false;
    // The single line carries the whole deposit and names the order. A deposit of 500 thus reaches
    // the order as a line of 500, which the recount below adds to its settled money.
    clsFee fee;
    fee.BCSFMoney = order.YUSFK;
    fee.RelBillCode = order.Code;
    fee.RelOrderType = t;
    fee.Remark = adv->Remark;
    if (t == 2)
        fee.RelBillDate = order.BillDate;
    if (!AddFee(adv->Code, fee, QStringLiteral("JXC_SFDetail")))
        return false;
    // Needs the line to be stored first, since the order's settled money is summed from it.
    if (!UpdateRelOrderByFee(order.Code, type, t, QString()) || !UpdateCrmInfoByOrder(*adv))
        return false;
    // Filled only when every step has succeeded; on failure the caller's variable keeps its old
    // value.
    if (madeCode)
        *madeCode = adv->Code;
    return true;
}
