#include "reports/analyses/StockAnalyses.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnalysisRun.h"
#include "security/DataPermission.h"

#include <QDateTime>

namespace reports {

namespace {

const QString kMoves = QStringLiteral("v_cjkc");
// The two branches of v_cjkc apart, their columns named as the view names
// them: the lines of valid stock bills, and the goods consumed at the front
// desk. A sum over each branch is one pass over its tables, where a sum over
// the view reads its union row by row through a subroutine.
const QString kBillMoves = QStringLiteral(
    "SELECT L.CKName, L.CLCode, L.CLName, L.Unit, L.XHType, L.CodeEx, L.Color, L.SizeEx, L.PinPai, L.PiHao, L.BarCode, "
    "L.BillCode, L.OrderNo, H.BillDate, H.OrderType, H.OrderCaption, H.Customer, H.Vender, H.CustomerCode, L.IOType, "
    "L.Amount, L.CostPrice, L.Price, L.CJPrice, L.OriginPrice, L.SumP, L.SumCess, L.CusVal1, L.CusVal2, L.CusVal3, "
    "L.CusText1, L.CusText2, L.CusText3, L.FCode, L.PosCode, L.CusText4, L.CusText5, L.Memos, L.Remark, "
    "H.InDepartMent, H.OutDepartMent, L.ID AS LineID "
    "FROM JXC_IOCKCJB L INNER JOIN JXC_IOCK H ON H.Code = L.BillCode "
    "WHERE COALESCE(H.FlagE, 0) > -1 AND COALESCE(L.EditFlag, 0) > -1 AND H.OrderType NOT IN (45, 54)");
const QString kConsumedMoves = QStringLiteral(
    "SELECT X.CKName, X.CLCode, X.CLName, X.Unit, X.XHType, X.CodeEx, X.Color, X.SizeEx, X.PinPai, X.PiHao, X.BarCode, "
    "X.BillCode, X.OrderNo, X.XFDate AS BillDate, 0 AS OrderType, '消费' AS OrderCaption, X.Customer, NULL AS Vender, "
    "X.CustomerCode, -1 AS IOType, X.Amount, X.CostPrice, X.Price, X.CJPrice, X.OriginPrice, X.SumP, X.SumCess, "
    "X.CusVal1, X.CusVal2, X.CusVal3, X.CusText1, X.CusText2, X.CusText3, X.FCode, X.PosCode, X.CusText4, X.CusText5, "
    "X.Memos, X.Remark, NULL AS InDepartMent, NULL AS OutDepartMent, X.ID AS LineID FROM v_cjXF X");
// The bill kinds of the sales side (v_cjSale): their prices are sale prices.
const QString kSalesKinds = QStringLiteral("41, 42, 44, 45, 46, 48");

// The signed figures of a movement line: quantity, cost value, sale value and
// the three custom values.
QString signedFigures()
{
    return QStringLiteral(
        "COALESCE(Amount, 0) * IOType AS q, COALESCE(Amount, 0) * COALESCE(CostPrice, 0) * IOType AS v, "
        "COALESCE(Amount, 0) * COALESCE(Price, 0) * IOType AS p, COALESCE(Amount, 0) * COALESCE(CJPrice, 0) * IOType AS hk, "
        "COALESCE(Amount, 0) * COALESCE(CusVal1, 0) * IOType AS c1, COALESCE(Amount, 0) * COALESCE(CusVal2, 0) * IOType AS c2, "
        "COALESCE(Amount, 0) * COALESCE(CusVal3, 0) * IOType AS c3");
}

// Bounds of a year as stored date texts: [first day, first day of the next year).
QString yearStart(int year) { return QStringLiteral("%1-01-01 00:00:00").arg(year, 4, 10, QLatin1Char('0')); }

// Sums of the ledger's columns over a grouping, quantities times `factor`.
QString ledgerSums(const QString& factor)
{
    QStringList s;
    for (const char* c : {"QCAmount", "BQAmount", "BQAmountIn", "BQAmountOut", "QMAmount"})
        s << QStringLiteral("SUM(A.%1 * %2) AS Sum%1").arg(QLatin1String(c), factor);
    for (const char* c : {"QCSumPrice", "BQSumPrice", "BQSumPriceIn", "BQSumPriceOut", "QMSumPrice", "QCCusVal1",
                          "BQCusVal1", "BQCusValIn1", "BQCusValOut1", "QMCusVal1"})
        s << QStringLiteral("SUM(A.%1) AS Sum%1").arg(QLatin1String(c));
    return s.join(QStringLiteral(", "));
}

// The ledger's rows grouped by `groups`, with every column of its work table
// in the table's order, as the table would give them back: the figures as its
// numeric columns hold them, a column not worked out or withheld empty, and
// without the goods whose closing quantity is 0 when `hideZeroClosing`.
// `exprs` work out `cols`.
SqlPart ledgerRows(AnalysisRun& run, const QStringList& groups, const QStringList& cols, const QStringList& exprs,
                   const SqlPart& moves, bool hideZeroClosing)
{
    const QString gl = ColumnList(groups);
    const auto shape = run.conn().NewRows(QStringLiteral("Anly_CKCJB"));
    // Without the table the statement fails as reading it would.
    if (!shape)
        return {QStringLiteral("SELECT * FROM Anly_CKCJB WHERE 1=2")};
    const QStringList cost = LedgerCostColumns();
    const auto figure = [&](const QString& name) {
        qsizetype i = 0;
        while (cols.at(i).compare(name, Qt::CaseInsensitive) != 0)
            ++i;
        const QString expr = exprs.at(i);
        return QStringLiteral("CAST(%1 AS NUMERIC)").arg(cost.contains(name, Qt::CaseInsensitive) ? run.costFigure(expr) : expr);
    };
    QStringList select;
    for (const QString& name : shape->FieldNames()) {
        QString expr = QStringLiteral("NULL");
        if (groups.contains(name, Qt::CaseInsensitive))
            expr = name;
        else if (cols.contains(name, Qt::CaseInsensitive))
            expr = figure(name);
        select << expr + QStringLiteral(" AS ") + name;
    }
    SqlPart rows{QStringLiteral("SELECT %1 FROM (").arg(select.join(QStringLiteral(", ")))};
    rows += moves;
    rows.sql += QStringLiteral(") t GROUP BY ") + gl;
    if (hideZeroClosing)
        rows.sql += QStringLiteral(" HAVING %1 <> 0").arg(figure(QStringLiteral("QMAmount")));
    rows.sql += QStringLiteral(" ORDER BY ") + gl;
    return rows;
}

}  // namespace

QStringList LedgerCostColumns()
{
    return {QStringLiteral("QCSumPrice"), QStringLiteral("QCSumP"), QStringLiteral("BQSumPriceIn"),
            QStringLiteral("BQSumPriceOut"), QStringLiteral("BQSumPrice"), QStringLiteral("QMSumPrice")};
}

QStringList DetailLedgerCostColumns()
{
    return {QStringLiteral("CostPrice"), QStringLiteral("SumP")};
}

QStringList GetExtraDetailFields(const QStringList& fields, const QStringList& workColumns, const QStringList& viewColumns)
{
    static const QStringList optional{QStringLiteral("pihao"),    QStringLiteral("fcode"),    QStringLiteral("poscode"),
                                      QStringLiteral("custext4"), QStringLiteral("custext5"), QStringLiteral("memos"),
                                      QStringLiteral("remark"),   QStringLiteral("indepartment"),
                                      QStringLiteral("outdepartment")};
    const QString listed = fields.join(QLatin1Char(',')).toLower();
    QStringList extra;
    for (const QString& column : viewColumns) {
        const QString lower = column.toLower();
        if (optional.contains(lower) && !listed.contains(lower)
            && workColumns.contains(column, Qt::CaseInsensitive))
            extra << column;
    }
    return extra;
}

AnalysisResult StockLedger(AnalysisRun& run, const AnalysisInput& in)
{
    const bool perWarehouse = in.gridType == 74;
    const bool unitMode = in.gridType == 76;
    const int groupMode = in.gridType == 420 ? 1 : in.gridType == 423 ? 2 : 0;
    QStringList g = in.groupFields;
    if (perWarehouse)
        g.prepend(QStringLiteral("CKName"));
    const QString gl = ColumnList(g);

    run.step(QStringLiteral("正在进行商品库存统计"));

    // The signed figures of the movements of `source`, summed per goods and
    // pass: q (quantity), v (at cost), p (at line price), c1 to c3 (the
    // custom values); o: before the period; i: a movement in (purchase
    // returns lower it); the rest of the period's lines go out (sales
    // returns lower that). A few rows per goods, over which the ledger's
    // many sums then run instead of over every line; a value a line lacks
    // counts nothing.
    const auto passSums = [&](const QString& source) {
        SqlPart sums{QStringLiteral("SELECT %1, o, i, SUM(Amount * IOType) AS q, SUM(Amount * CostPrice * IOType) AS v, "
                                    "SUM(Amount * Price * IOType) AS p, SUM(Amount * CusVal1 * IOType) AS c1, "
                                    "SUM(Amount * CusVal2 * IOType) AS c2, SUM(Amount * CusVal3 * IOType) AS c3 FROM ("
                                    "SELECT %1, Amount, CostPrice, Price, CusVal1, CusVal2, CusVal3, IOType, "
                                    "CASE WHEN BillDate < ? THEN 1 ELSE 0 END AS o, "
                                    "CASE WHEN BillDate >= ? AND ((IOType = 1 AND OrderType NOT IN (42, 52)) OR OrderType = 33) "
                                    "THEN 1 ELSE 0 END AS i FROM %2 WHERE BillDate <= ?")
                         .arg(gl, source),
                     {in.start, in.start, in.end}};
        sums += in.condition;
        // Transfers cancel out over every warehouse; over some of them they move
        // stock in or out, but not those between two of the user's warehouses.
        if (!perWarehouse && !in.warehouses)
            sums.sql += QStringLiteral(" AND OrderType <> 57");
        else if (!perWarehouse && in.warehouses->size() > 1)
            sums.sql += QStringLiteral(" AND (OrderType <> 57 OR BillCode NOT IN (SELECT Code FROM JXC_IOCK WHERE OrderType = 57 "
                                       "AND Code IS NOT NULL AND %1 AND %2))")
                            .arg(WarehouseNameCondition(QStringLiteral("InCK"), in.warehouses),
                                 WarehouseNameCondition(QStringLiteral("OutCK"), in.warehouses));
        sums.sql += QStringLiteral(") m GROUP BY %1, o, i").arg(gl);
        return sums;
    };
    // The server reads v_cjkc. A file reads its two branches apart, since a
    // sum over the view reads its union row by row through a subroutine: the
    // lines of valid stock bills, and the goods the front desk consumed when
    // it consumed any.
    SqlPart sums;
    if (run.conn().isServer()) {
        sums = passSums(kMoves);
    } else {
        sums = passSums(QLatin1Char('(') + kBillMoves + QStringLiteral(") b"));
        const auto consumed = run.conn().OpenRecordset(QStringLiteral("SELECT 1 FROM Hotel_XFMX LIMIT 1"));
        if (!consumed || consumed->RecordCount() > 0) {
            sums.sql += QStringLiteral(" UNION ALL ");
            sums += passSums(QLatin1Char('(') + kConsumedMoves + QStringLiteral(") x"));
        }
    }

    QStringList cols = g, vals, exprs = g;
    for (const QString& c : g)
        vals << c;
    auto add = [&](const QString& col, const QString& expr) {
        cols << col;
        exprs << expr;
        vals << expr + QStringLiteral(" AS ") + col;
    };
    const QStringList fig{QStringLiteral("Amount"), QStringLiteral("SumPrice"), QStringLiteral("CusVal1"),
                          QStringLiteral("CusVal2"), QStringLiteral("CusVal3")};
    const QStringList src{QStringLiteral("q"), QStringLiteral("v"), QStringLiteral("c1"), QStringLiteral("c2"),
                          QStringLiteral("c3")};
    auto name = [](const QString& prefix, const QString& figure, const QString& infix) {
        // QCAmount, BQAmountIn, BQCusValIn1: the custom values put the pass before their number.
        if (figure.startsWith(QLatin1String("CusVal")))
            return prefix + QStringLiteral("CusVal") + infix + figure.right(1);
        return prefix + figure + infix;
    };
    auto when = [](const QString& cond, const QString& x) {
        return SumOf(QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END").arg(cond, x));
    };
    for (int k = 0; k < fig.size(); ++k) {
        add(name(QStringLiteral("QC"), fig[k], {}), when(QStringLiteral("o = 1"), src[k]));
        add(name(QStringLiteral("BQ"), fig[k], QStringLiteral("In")), when(QStringLiteral("i = 1"), src[k]));
        add(name(QStringLiteral("BQ"), fig[k], QStringLiteral("Out")),
            QStringLiteral("-") + when(QStringLiteral("o = 0 AND i = 0"), src[k]));
        add(name(QStringLiteral("BQ"), fig[k], {}), when(QStringLiteral("o = 0"), src[k]));
        add(name(QStringLiteral("QM"), fig[k], {}), SumOf(src[k]));
    }
    add(QStringLiteral("QCSumP"), when(QStringLiteral("o = 1"), QStringLiteral("p")));

    // The plain ledger on a file is read as it is grouped, without the work
    // table; the server groups it into the table, where it may use parallel
    // workers, and sorts the groups as they are read.
    if (!unitMode && groupMode == 0 && !run.conn().isServer()) {
        auto rs = run.open(ledgerRows(run, g, cols, exprs, sums, in.hideZeroClosing));
        return run.finish(std::move(rs), GridLoad::Sums, in.subtotals, in.total);
    }

    const QString w = run.workTable(QStringLiteral("Anly_CKCJB"));
    SqlPart grouped{QStringLiteral("SELECT %1 FROM (").arg(vals.join(QStringLiteral(", ")))};
    grouped += sums;
    grouped.sql += QStringLiteral(") t GROUP BY ") + gl;
    run.fill(w, cols, grouped);
    // Every value of the ledger is at cost, or at purchase price before the period.
    run.withholdCost(w, LedgerCostColumns());
    if (in.hideZeroClosing)
        run.exec({QStringLiteral("DELETE FROM %1 WHERE QMAmount = 0").arg(w)});

    SqlPart result;
    if (unitMode) {
        QStringList sel, grp;
        for (const QString& c : g) {
            // A unit that converts by a factor other than 1 counts in its base unit.
            const QString e = c == QLatin1String("Unit")
                                  ? QStringLiteral("CASE WHEN COALESCE(NULLIF(u.XS, 0), 1) <> 1 THEN u.BaseUnit ELSE A.Unit END")
                                  : QStringLiteral("A.") + c;
            sel << e + QStringLiteral(" AS ") + c;
            grp << e;
        }
        result.sql = QStringLiteral("SELECT %1, %2 FROM %3 A LEFT JOIN Sys_UnitTran u ON u.Name = A.Unit GROUP BY %4 ORDER BY %4")
                         .arg(sel.join(QStringLiteral(", ")), ledgerSums(QStringLiteral("COALESCE(NULLIF(u.XS, 0), 1)")),
                              w, grp.join(QStringLiteral(", ")));
    } else if (groupMode == 1) {
        result.sql = QStringLiteral("SELECT A.*, %1 AS CostPrice, C.SalePrice, C.GroupName, C.GroupID FROM %2 A "
                                    "LEFT JOIN v_PubCJB C ON A.CLCode = C.Code ORDER BY C.GroupID, A.CLCode, A.CLName, A.Unit")
                         .arg(run.costFigure(QStringLiteral("C.CostPrice")), w);
    } else if (groupMode == 2) {
        result.sql = QStringLiteral("SELECT C.GroupName, C.GroupID, %1 FROM %2 A LEFT JOIN v_PubCJB C ON A.CLCode = C.Code "
                                    "GROUP BY C.GroupName, C.GroupID ORDER BY C.GroupID")
                         .arg(ledgerSums(QStringLiteral("1")), w);
    } else {
        result.sql = QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(w, gl);
    }
    auto rs = run.open(result);
    return run.finish(std::move(rs), GridLoad::Sums, in.subtotals, in.total);
}

AnalysisResult StockDetailLedger(AnalysisRun& run, const AnalysisInput& in)
{
    const bool perWarehouse = in.gridType == 405;
    QStringList k = in.groupFields;
    if (perWarehouse)
        k.prepend(QStringLiteral("CKName"));
    const QString kl = ColumnList(k);
    const QString w = run.workTable(QStringLiteral("Anly_CJMX"));
    const QDateTime endTime = QDateTime::fromString(in.end, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString closingDate = endTime.addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    run.step(QStringLiteral("正在进行商品库存明细统计"), 0);
    // Opening and closing rows of every goods row that moved up to the end.
    SqlPart grouped{QStringLiteral("SELECT %1, %2, CASE WHEN BillDate < ? THEN 1 ELSE 0 END AS o FROM %3 WHERE BillDate <= ?")
                        .arg(kl, signedFigures(), kMoves),
                    {in.start, in.end}};
    grouped += in.condition;
    const QString quantity = SumOf(QStringLiteral("q")), cost = SumOf(QStringLiteral("v"));
    // A closing row without stock has no unit cost.
    SqlPart closing{QStringLiteral("INSERT INTO %1 (%2, OrderCaption, BillDate, Amount, SumP, SumHK, SumPrice, CusVal1, "
                                   "CusVal2, CusVal3, CostPrice) SELECT %2, '期末', ?, %3, %4, %5, %6, %7, %8, %9, ")
                            .arg(w, kl, quantity, cost, SumOf(QStringLiteral("hk")), SumOf(QStringLiteral("p")),
                                 SumOf(QStringLiteral("c1")), SumOf(QStringLiteral("c2")))
                            .arg(SumOf(QStringLiteral("c3"))) +
                        QStringLiteral("CASE WHEN %1 <> 0 THEN %2 END FROM (").arg(quantity, Quotient(cost, quantity)),
                    {closingDate}};
    closing += grouped;
    closing.sql += QStringLiteral(") t GROUP BY ") + kl;
    run.exec(closing);
    if (!run.step(QStringLiteral("开始插入数据"), 33))
        return run.finish(nullptr, GridLoad::Plain, false, false);

    // The opening row has the stock and its cost before the period; no unit
    // cost, no value at list price.
    SqlPart opening{QStringLiteral("INSERT INTO %1 (%2, OrderCaption, BillDate, Amount, SumP, SumPrice, CusVal1, CusVal2, "
                                   "CusVal3) SELECT %2, '期初', ?, %3, %4, 0, %5, %6, %7 FROM (")
                        .arg(w, kl, SumOf(QStringLiteral("q * o")), SumOf(QStringLiteral("v * o")),
                             SumOf(QStringLiteral("c1 * o")), SumOf(QStringLiteral("c2 * o")), SumOf(QStringLiteral("c3 * o"))),
                    {in.start}};
    opening += grouped;
    opening.sql += QStringLiteral(") t GROUP BY ") + kl;
    run.exec(opening);
    if (!run.step(QStringLiteral("开始插入数据"), 66))
        return run.finish(nullptr, GridLoad::Plain, false, false);

    // A movement row: its warehouse, its goods with colour and size whatever
    // the grouping, the optional detail columns both sides have; the quantity
    // and the custom values signed, the amounts as the bill line has them.
    QStringList f = in.groupFields;
    f.removeAll(QStringLiteral("CKName"));
    if (!f.contains(QStringLiteral("Color")))
        f << QStringLiteral("Color") << QStringLiteral("SizeEx");
    {
        auto work = run.open({QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(w)});
        auto view = run.open({QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(kMoves)});
        if (!work || !view)
            return run.finish(nullptr, GridLoad::Plain, false, false);
        f += GetExtraDetailFields(f, work->FieldNames(), view->FieldNames());
    }
    const QString fl = QStringLiteral("CKName, ") + ColumnList(f);
    SqlPart moves{QStringLiteral("INSERT INTO %1 (Customer, Vender, CorpName, BillCode, OrderType, OrderCaption, BillDate, %2, "
                                 "BarCode, Amount, CusVal1, CusVal2, CusVal3, CusText1, CusText2, CusText3, CostPrice, Price, "
                                 "CJPrice, SumP, SumPrice, SumHK, LineID) SELECT Customer, Vender, %3, BillCode, OrderType, "
                                 "OrderCaption, BillDate, %2, BarCode, q, COALESCE(CusVal1, 0) * IOType, "
                                 "COALESCE(CusVal2, 0) * IOType, COALESCE(CusVal3, 0) * IOType, CusText1, CusText2, CusText3, "
                                 "CostPrice, Price, CJPrice, v * IOType, p * IOType, hk * IOType, LineID FROM (SELECT *, %4 FROM %5) m "
                                 "WHERE BillDate >= ? AND BillDate <= ?")
                      .arg(w, fl,
                           db::sql::Concat({QStringLiteral("COALESCE(Customer, '')"), QStringLiteral("COALESCE(Vender, '')")}),
                           signedFigures(), kMoves),
                  {in.start, in.end}};
    moves += in.condition;
    run.exec(moves);
    // Cost, and every price and amount but the sales side's: those are purchase prices or cost.
    run.withholdCost(w, DetailLedgerCostColumns());
    run.withholdCost(w, {QStringLiteral("Price"), QStringLiteral("CJPrice"), QStringLiteral("SumPrice"), QStringLiteral("SumHK")},
                     QStringLiteral("COALESCE(OrderType, 0) NOT IN (%1)").arg(kSalesKinds));
    if (in.hideNoMovement)
        run.exec({QStringLiteral("DELETE FROM %1 WHERE CLCode NOT IN (SELECT CLCode FROM %1 WHERE BillCode IS NOT NULL "
                                 "AND CLCode IS NOT NULL)")
                      .arg(w)});
    // Movements of one day and type in bill and line order, the same on every back end.
    auto rs = run.open(
        {QStringLiteral("SELECT * FROM %1 ORDER BY %2, BillDate, COALESCE(OrderType, 0), BillCode, LineID").arg(w, kl)});
    run.step(QStringLiteral("正在进行商品库存明细统计"), 100);
    return run.finish(std::move(rs), GridLoad::Plain, false, false);
}

AnalysisResult StockStructure(AnalysisRun& run, const AnalysisInput& in)
{
    run.step(QStringLiteral("正在进行商品计算分析"));
    const QString gl = ColumnList(in.groupFields);
    const QVariantList year{yearStart(in.year), yearStart(in.year + 1)};
    const QString inYear = QStringLiteral(" FROM v_cjkc WHERE BillDate >= ? AND BillDate < ?");
    // The shares are of all the stock on record: over several years each
    // year shows its share of it.
    auto totals = run.open({QStringLiteral("SELECT %1 AS TotalAmount, %2 AS TotalPrice FROM v_cjkc")
                                    .arg(SumOf(QStringLiteral("Amount * IOType")), SumOf(QStringLiteral("SumP * IOType"))),
                            {}});
    if (!totals)
        return run.finish(nullptr, GridLoad::Sums, false, true);
    double totalAmount = totals->Number(QStringLiteral("TotalAmount"));
    double totalPrice = totals->Number(QStringLiteral("TotalPrice"));
    if (totalAmount == 0)
        totalAmount = 1;
    if (totalPrice == 0)
        totalPrice = 1;
    const QString amount = SumOf(QStringLiteral("Amount * IOType")), price = SumOf(QStringLiteral("SumP * IOType"));
    SqlPart q{QStringLiteral("SELECT %1, %2 AS SumAmount, %3 AS PerAmount, %4 AS SumCessP, %5 AS SumPrice, %6 AS PerPrice")
                      .arg(gl, amount, Quotient(QStringLiteral("100 * ") + amount, QString::number(totalAmount, 'g', 17)),
                           // The lines' amounts: receipts' at purchase price.
                           run.costFigure(SumOf(QStringLiteral("SumCess * IOType"))), run.costFigure(price),
                           run.costFigure(Quotient(QStringLiteral("100 * ") + price, QString::number(totalPrice, 'g', 17)))) +
                  inYear + QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(gl),
              year};
    auto rs = run.open(q);
    return run.finish(std::move(rs), GridLoad::Sums, false, true);
}

AnalysisResult StockByMonth(AnalysisRun& run, const AnalysisInput& in)
{
    run.step(QStringLiteral("正在进行商品计算分析"));
    const QString gl = ColumnList(in.groupFields);
    // What the year's movements built up by a month's end; earlier years do
    // not count, and a month before the goods' first movement stays empty.
    const auto upTo = [](const QString& figure, int m) {
        return QStringLiteral("CASE WHEN MIN(mo) <= %1 THEN %2 END")
            .arg(m)
            .arg(SumOf(QStringLiteral("%1 * CASE WHEN mo <= %2 THEN 1 ELSE 0 END").arg(figure).arg(m)));
    };
    QStringList cols;
    for (int m = 1; m <= 12; ++m)
        cols << QStringLiteral("%1 AS Amount%2").arg(upTo(QStringLiteral("q"), m)).arg(m);
    // The values are the lines' amounts: receipts' at purchase price.
    for (int m = 1; m <= 12; ++m)
        cols << QStringLiteral("%1 AS Sum%2").arg(run.costFigure(upTo(QStringLiteral("s"), m))).arg(m);
    SqlPart q{QStringLiteral("SELECT %1, %2 FROM (SELECT %1, COALESCE(Amount, 0) * IOType AS q, "
                             "COALESCE(SumP, 0) * IOType AS s, %3 AS mo "
                             "FROM v_cjkc WHERE BillDate >= ? AND BillDate < ?) t GROUP BY %1 ORDER BY %1")
                  .arg(gl, cols.join(QStringLiteral(", ")), db::sql::Month(QStringLiteral("BillDate"))),
              {yearStart(in.year), yearStart(in.year + 1)}};
    auto rs = run.open(q);
    return run.finish(std::move(rs), GridLoad::Sums, false, true);
}

}  // namespace reports
