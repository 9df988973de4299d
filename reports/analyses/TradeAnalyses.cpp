/*
 * Builds and runs the SQL of the purchase and sales reports: price extremes, monthly and period
 * sums, monthly gain, purchases beside sales, and totals by currency. Price range, month and
 * currency reports each come from one query, while the other three first fill a work table of the
 * run and read it back in order. A direction of 1 selects the purchase view and another value the
 * sales view; some reports also use it as a sign or as the IOType to look for. The cost column
 * lists name the figures to withhold, and on work tables this happens only after every derived
 * column is worked out.
 */
#include "reports/analyses/TradeAnalyses.h"

#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnalysisRun.h"

#include <QDate>
#include <cmath>
#include <vector>

namespace reports {

namespace {

// Reports that also multiply by the direction, or filter IOType by it, need -1 for sales, since
// outgoing lines carry IOType -1.
QString sideView(int direction) { return direction == 1 ? QStringLiteral("v_cjStock") : QStringLiteral("v_cjSale"); }
// Midnight at the start of the day in the text form BillDate is compared with, so it serves as an
// inclusive lower or an exclusive upper bound.
QString stored(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
// 17 significant digits let a double pass through SQL text and come back as the same value.
QString num(double v) { return QString::number(v, 'g', 17); }
// The purchase side's figures are at purchase price; the sales side's are not.
QStringList purchaseSide(int direction, const QStringList& columns) { return direction == 1 ? columns : QStringList(); }
// 100 * change / base, each figure on its own base; 100 from a base of 0.
QString percentChange(const QString& now, const QString& before)
{
    // From 80 to 100 this gives 100 * 20 / 80 = 25. A null base fails the test for <> 0 as well
    // and so also yields 100.
    const QString change = Quotient(QStringLiteral("100 * (%1 - %2)").arg(now, before), before);
    return QStringLiteral("CASE WHEN %1 <> 0 THEN %2 ELSE 100 END").arg(before, change);
}

}  // namespace

// The names must match the aliases PriceRange passes to run.column, which is why they are in lower
// case.
QStringList PriceRangeCostColumns(int direction)
{
    return purchaseSide(direction, {QStringLiteral("maxprice"), QStringLiteral("minprice"), QStringLiteral("avgprice")});
}

// Sum1 to Sum12 and the year's total go together: any one left out could be worked out from the
// others. The quantities are not listed.
QStringList TradeByMonthCostColumns(int direction)
{
    QStringList sums;
    for (int m = 1; m <= 12; ++m)
        sums << QStringLiteral("Sum%1").arg(m);
    return purchaseSide(direction, sums << QStringLiteral("TotalPrice"));
}

// The change and its percentage are listed with the two sums, because they are derived from them.
QStringList PeriodCompareCostColumns(int direction)
{
    return purchaseSide(direction, {QStringLiteral("PreSumPrice"), QStringLiteral("SumPrice"), QStringLiteral("IncSumPrice"),
                                    QStringLiteral("PerSumPrice")});
}

QStringList TotalsByCurrencyCostColumns(int direction)
{
    return purchaseSide(direction, {QStringLiteral("SumHKEx"), QStringLiteral("SumCessPEx"), QStringLiteral("SumPriceEx")});
}

// Gives the first days of the period before, of the period itself and of the one after. The period
// is a month from 1 to 12, or a quarter from 1 to 4.
PeriodBounds PeriodOf(int year, int period, bool quarter)
{
    const int months = quarter ? 3 : 1;
    // Quarter 3 starts in month 3 * 3 - 2 = 7, so its bounds are 1 April, 1 July and 1 October.
    // addMonths carries over the turn of the year.
    const QDate start(year, quarter ? 3 * period - 2 : period, 1);
    return {stored(start.addMonths(-months)), stored(start), stored(start.addMonths(months))};
}

// An inner query finds each group's highest, lowest and average price; four correlated subqueries
// then look up the vender and customer of the two extremes. The average counts lines, not
// quantities: 1 piece at 10 and 9 pieces at 20 give 15.
AnalysisResult PriceRange(AnalysisRun& run, const AnalysisInput& in, int direction)
{
    run.step(QStringLiteral("正在进行商品计算分析"));
    const QString v = sideView(direction);
    const QString gl = ColumnList(in.groupFields);
    // The partners of a group's extreme prices: the earliest line of the same
    // goods row in the same period at that price.
    QStringList match;
    // GROUP BY puts nulls into one group, but a plain = never matches them, so a goods row with an
    // empty field would find no partner without the second test.
    for (const QString& c : in.groupFields)
        match << QStringLiteral("(x.%1 = C.%1 OR (x.%1 IS NULL AND C.%1 IS NULL))").arg(c);
    // Each use brings two placeholders, start and end, that must be bound. The ID settles which
    // line is taken when several share the earliest date. A group with no price at all matches no
    // line and gets null.
    auto partner = [&](const QString& col, const QString& price) {
        return QStringLiteral("(SELECT x.%1 FROM %2 x WHERE x.IOType = C.IOType AND x.Price = C.%3 AND x.BillDate >= ? "
                              "AND x.BillDate <= ? AND %4 ORDER BY x.BillDate, x.ID %5)")
            .arg(col, v, price, match.join(QStringLiteral(" AND ")), db::sql::Limit(1));
    };
    const QStringList cost = PriceRangeCostColumns(direction);
    QStringList prices;
    for (const char* c : {"maxprice", "minprice", "avgprice"})
        prices << run.column(QStringLiteral("C.") + QLatin1String(c), QLatin1String(c), cost);
    SqlPart q{QStringLiteral("SELECT %1, C.IOType, %2, %3 AS MaxVender, %4 AS MaxCustomer, %5 AS MinVender, %6 AS MinCustomer "
                             "FROM (SELECT %7, IOType, MAX(Price) AS maxprice, MIN(Price) AS minprice, AVG(Price) AS avgprice "
                             "FROM %8 WHERE IOType = ? AND BillDate >= ? AND BillDate <= ?")
                  .arg(ColumnList(in.groupFields, QStringLiteral("C")), prices.join(QStringLiteral(", ")),
                       partner(QStringLiteral("Vender"), QStringLiteral("maxprice")),
                       partner(QStringLiteral("Customer"), QStringLiteral("maxprice")),
                       partner(QStringLiteral("Vender"), QStringLiteral("minprice")),
                       partner(QStringLiteral("Customer"), QStringLiteral("minprice")), gl, v),
              {}};
    // Values bind in the order of the placeholders in the text. The four subqueries stand in the
    // select list, so their pairs come before the inner query's three values, and the condition's
    // own values come last.
    for (int k = 0; k < 4; ++k)
        q.params << in.start << in.end;
    q.params << direction << in.start << in.end;
    // The condition is appended after arg() has run, so a percent sign in its text cannot be taken
    // for a placeholder.
    q += in.condition;
    q.sql += QStringLiteral(" GROUP BY %1, IOType) C ORDER BY %2").arg(gl, ColumnList(in.groupFields, QStringLiteral("C")));
    auto rs = run.open(q);
    return run.finish(std::move(rs), GridLoad::Plain, false, false);
}

// The inner query signs each line and works out its month; the outer one spreads the months over
// columns, so one pass over the year yields all of them.
AnalysisResult TradeByMonth(AnalysisRun& run, const AnalysisInput& in, int direction)
{
    run.step(QStringLiteral("正在进行商品计算分析"));
    const QString gl = ColumnList(in.groupFields);
    const QString s = QString::number(direction);
    const QStringList cost = TradeByMonthCostColumns(direction);
    // A month without a line of the goods stays empty.
    QStringList cols;
    for (int m = 1; m <= 12; ++m)
        cols << QStringLiteral("SUM(CASE WHEN mo = %1 THEN q END) AS Amount%1").arg(m);
    for (int m = 1; m <= 12; ++m)
        cols << run.column(QStringLiteral("SUM(CASE WHEN mo = %1 THEN p END)").arg(m), QStringLiteral("Sum%1").arg(m), cost);
    cols << SumOf(QStringLiteral("q")) + QStringLiteral(" AS Amount")
         << run.column(SumOf(QStringLiteral("p")), QStringLiteral("TotalPrice"), cost);
    // Direction times IOType makes the side's normal movement positive and its returns negative.
    // With direction -1, a sale of 5 (IOType -1) counts 5 and a return of 2 (IOType 1) counts -2,
    // leaving 3. The upper bound is exclusive, so lines at any hour of 31 December still belong to
    // the year.
    SqlPart q{QStringLiteral("SELECT %1, %2 FROM (SELECT %1, %3 * COALESCE(Amount, 0) * IOType AS q, "
                             "%3 * COALESCE(SumP, 0) * IOType AS p, %4 AS mo FROM %5 WHERE BillDate >= ? AND BillDate < ?")
                  .arg(gl, cols.join(QStringLiteral(", ")), s, db::sql::Month(QStringLiteral("BillDate")), sideView(direction)),
              {stored(QDate(in.year, 1, 1)), stored(QDate(in.year + 1, 1, 1))}};
    q += in.condition;
    q.sql += QStringLiteral(") t GROUP BY %1 ORDER BY %1").arg(gl);
    auto rs = run.open(q);
    return run.finish(std::move(rs), GridLoad::Sums, false, true);
}

// Reads both periods in one pass into the work table, then derives the changes there. Goods that
// moved in only one of the periods still get a row, with 0 for the other.
AnalysisResult PeriodCompare(AnalysisRun& run, const AnalysisInput& in, int direction)
{
    if (in.period <= 0)
        return run.notice(QStringLiteral("请选择时期"));
    // January and the first quarter have no period before them in the year.
    if (in.period == 1) {
        // This leaves before any progress step or work table, so the result carries nothing but
        // the untouched flag.
        AnalysisResult none;
        none.untouched = true;
        return none;
    }
    run.step(QStringLiteral("正在进行商品计算分析"));
    const PeriodBounds b = PeriodOf(in.year, in.period, in.quarter);
    const QString gl = ColumnList(in.groupFields);
    const QString w = run.workTable(QStringLiteral("Anly_IOAmountByPeriod"));
    const QString s = QString::number(direction);
    // The flag pre is 1 for lines before the period's start, so a sum times pre is the earlier
    // period and a sum times (1 - pre) the chosen one. The period's start binds first because its
    // placeholder is in the CASE, ahead of the WHERE bounds.
    SqlPart fill{QStringLiteral("INSERT INTO %1 (%2, PreAmount, PreSumPrice, SumAmount, SumPrice) SELECT %2, %3, %4, %5, %6 "
                                "FROM (SELECT %2, %7 * COALESCE(Amount, 0) * IOType AS q, %7 * COALESCE(SumP, 0) * IOType AS p, "
                                "CASE WHEN BillDate < ? THEN 1 ELSE 0 END AS pre FROM %8 WHERE BillDate >= ? AND BillDate < ?")
                     .arg(w, gl, SumOf(QStringLiteral("q * pre")), SumOf(QStringLiteral("p * pre")),
                          SumOf(QStringLiteral("q * (1 - pre)")), SumOf(QStringLiteral("p * (1 - pre)")), s, sideView(direction)),
                 {b.start, b.previousStart, b.next}};
    fill += in.condition;
    fill.sql += QStringLiteral(") t GROUP BY ") + gl;
    run.exec(fill);
    // With 10 before and 12 now, IncAmount is 2 and PerAmount 20. This must run before cost is
    // withheld, since it reads the price sums from the table.
    run.exec({QStringLiteral("UPDATE %1 SET IncAmount = SumAmount - PreAmount, IncSumPrice = SumPrice - PreSumPrice, "
                             "PerAmount = %2, PerSumPrice = %3")
                  .arg(w, percentChange(QStringLiteral("SumAmount"), QStringLiteral("PreAmount")),
                       percentChange(QStringLiteral("SumPrice"), QStringLiteral("PreSumPrice")))});
    run.withholdCost(w, PeriodCompareCostColumns(direction));
    auto rs = run.open({QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(w, gl)});
    return run.finish(std::move(rs), GridLoad::Sums, false, true);
}

// Unlike the percentage in PeriodCompare, a previous gain of 0 gives 0 here. From 200 to 250 the
// result is 25.
double GainChangePercent(double gain, double previous)
{
    return previous == 0 ? 0 : (gain - previous) * 100 / previous;
}

// The sale value stays visible, so the gain has to be listed too: sale value less gain would give
// the cost away.
QStringList SalesGainCostColumns()
{
    return {QStringLiteral("SumCostPrice"), QStringLiteral("SumGain"), QStringLiteral("IncSumGain"),
            QStringLiteral("PerSumGain")};
}

// The sale value QMSumPrice is not listed, so the balance or its share would reveal the purchases:
// sales of 80 with a share of 0.375 mean purchases of 50.
QStringList PurchasesAgainstSalesCostColumns()
{
    return {QStringLiteral("QCSumPrice"), QStringLiteral("BQSumPrice"), QStringLiteral("BQCusVal2")};
}

// One query sums the year's sales by month; the gain and its change from month to month are then
// worked out here and inserted row by row.
AnalysisResult SalesGainByMonth(AnalysisRun& run, const AnalysisInput& in)
{
    run.step(QStringLiteral("正在进行商品计算分析"));
    const QString w = run.workTable(QStringLiteral("Anly_SaleInYear"));
    // The factor -1 turns outgoing lines, whose IOType is -1, into positive values and lets
    // returns reduce them. SumCessReal and SumPReal are added up as the view gives them.
    auto months = run.open({QStringLiteral("SELECT %1 AS Month, %2 AS SumCJPrice, %3 AS SumCostPrice, %4 AS SumCessP, "
                                           "%5 AS SumPrice FROM v_cjSale WHERE BillDate >= ? AND BillDate < ? GROUP BY %1")
                                .arg(db::sql::Month(QStringLiteral("BillDate")),
                                     SumOf(QStringLiteral("-1 * Amount * IOType * CJPrice")),
                                     SumOf(QStringLiteral("-1 * Amount * IOType * CostPrice")),
                                     SumOf(QStringLiteral("SumCessReal")), SumOf(QStringLiteral("SumPReal"))),
                            {stored(QDate(in.year, 1, 1)), stored(QDate(in.year + 1, 1, 1))}});
    struct Month {
        double cj = 0, cost = 0, cess = 0, price = 0;
    };
    // Thirteen entries let the month number be the index; entry 0 is not used. Months the query
    // does not return keep their zeros.
    std::vector<Month> m(13);
    // A query that failed gives no recordset, and the loop is then skipped.
    for (; months && !months->Eof(); months->MoveNext()) {
        const int k = months->Int(QStringLiteral("Month"));
        // A month outside 1 to 12 is dropped, which keeps the index inside the vector.
        if (k >= 1 && k <= 12)
            m[k] = {months->Number(QStringLiteral("SumCJPrice")), months->Number(QStringLiteral("SumCostPrice")),
                    months->Number(QStringLiteral("SumCessP")), months->Number(QStringLiteral("SumPrice"))};
    }
    double previous = 0;
    // Every month gets a row, even one without sales, unless a failed statement ends the loop
    // early.
    for (int k = 1; k <= 12 && !run.failed(); ++k) {
        // Sales with tax less the cost, which the receipts take with tax too.
        const double gain = m[k].price - m[k].cost;
        // January has no month before it in the table, so its change and percentage are 0. If
        // January gains 200 and February 250, February shows 50 and 25.
        const double inc = k > 1 ? gain - previous : 0;
        const double per = k > 1 ? GainChangePercent(gain, previous) : 0;
        // The first arg() call fills the places 1 to 8 and leaves the ninth, the percentage, to
        // the second call.
        run.exec({QStringLiteral("INSERT INTO %1 (Month, SumCJPrice, SumPrice, SumCostPrice, SumCessP, SumGain, IncSumGain, "
                                 "PerSumGain) VALUES (%2, %3, %4, %5, %6, %7, %8, %9)")
                      .arg(w, QString::number(k), num(m[k].cj), num(m[k].price), num(m[k].cost), num(m[k].cess), num(gain),
                           num(inc))
                      .arg(num(per))});
        previous = gain;
    }
    run.withholdCost(w, SalesGainCostColumns());
    // Twelve month rows in order; the total adds up the amounts only (the
    // grid definition's sum rules leave the month and the changes out).
    auto rs = run.open({QStringLiteral("SELECT * FROM %1 ORDER BY Month").arg(w)});
    return run.finish(std::move(rs), GridLoad::Sums, false, in.total);
}

// Uses the stock ledger's work table with other meanings: the QC columns hold purchases, the QM
// columns sales, and the BQ columns sales less purchases with two ratios.
AnalysisResult PurchasesAgainstSales(AnalysisRun& run, const AnalysisInput& in)
{
    run.step(QStringLiteral("正在进行商品购销分析"));
    const QString gl = ColumnList(in.groupFields);
    const QString w = run.workTable(QStringLiteral("Anly_CKCJB"));
    // Makes one side's signed lines, with b as 1 for purchases and 0 for sales so that the outer
    // sums can tell them apart. Each side carries its own bounds and condition values, in the
    // order of the text.
    auto side = [&](const QString& view, const QString& value, const QString& buy) {
        SqlPart p{QStringLiteral("SELECT %1, %2 AS b, COALESCE(Amount, 0) * IOType AS q, COALESCE(Amount, 0) * COALESCE(%3, 0) * "
                                 "IOType AS v FROM %4 WHERE BillDate >= ? AND BillDate <= ?")
                      .arg(gl, buy, value, view),
                  {in.start, in.end}};
        p += in.condition;
        return p;
    };
    // Sales sum up negative because their IOType is -1, so ABS makes them comparable with
    // purchases. Buying 10 at 5 and selling 8 at 10 stores 10, 50, 8 and 80.
    SqlPart fill{QStringLiteral("INSERT INTO %1 (%2, QCAmount, QCSumPrice, QMAmount, QMSumPrice) SELECT %2, %3, %4, ABS(%5), "
                                "ABS(%6) FROM (")
                     .arg(w, gl, SumOf(QStringLiteral("q * b")), SumOf(QStringLiteral("v * b")),
                          SumOf(QStringLiteral("q * (1 - b)")), SumOf(QStringLiteral("v * (1 - b)")))};
    fill += side(QStringLiteral("v_cjStock"), QStringLiteral("CostPrice"), QStringLiteral("1"));
    // UNION ALL is needed because a plain UNION would merge identical lines and lose their
    // quantities.
    fill.sql += QStringLiteral(" UNION ALL ");
    fill += side(QStringLiteral("v_cjSale"), QStringLiteral("Price"), QStringLiteral("0"));
    fill.sql += QStringLiteral(") t GROUP BY ") + gl;
    run.exec(fill);
    // The ratios are set to 0 first, so rows the next statement passes over keep 0 and not null.
    run.exec({QStringLiteral("UPDATE %1 SET BQAmount = QMAmount - QCAmount, BQSumPrice = QMSumPrice - QCSumPrice, "
                             "BQCusVal1 = 0, BQCusVal2 = 0")
                  .arg(w)});
    // A separate statement, because it reads the BQSumPrice just stored. The filter keeps both
    // divisors from being 0. For 10 bought at 5 and 8 sold at 10, BQCusVal2 is 30 / 80 = 0.375 and
    // BQCusVal1 is 8 / 10 = 0.8.
    run.exec({QStringLiteral("UPDATE %1 SET BQCusVal2 = %2, BQCusVal1 = %3 WHERE QCAmount <> 0 AND QMSumPrice <> 0")
                  .arg(w, Quotient(QStringLiteral("BQSumPrice"), QStringLiteral("QMSumPrice")),
                       Quotient(QStringLiteral("QMAmount"), QStringLiteral("QCAmount")))});
    // Purchases are at cost; the balance and its share of the sales follow from them.
    run.withholdCost(w, PurchasesAgainstSalesCostColumns());
    auto rs = run.open({QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(w, gl)});
    return run.finish(std::move(rs), GridLoad::Sums, false, in.total);
}

// Wraps the ready query in in.composed, which must supply the corporation code, currency, partner
// and sum columns read here. Without such a query the run finishes with no rows.
AnalysisResult TotalsByCurrency(AnalysisRun& run, const AnalysisInput& in, int direction)
{
    const QString partner = direction == 1 ? QStringLiteral("Vender") : QStringLiteral("Customer");
    if (in.composed.isEmpty())
        return run.finish(nullptr, GridLoad::Sums, false, true);
    // Money is converted into the base currency; quantities are not money.
    const QString f = QStringLiteral("COALESCE(NULLIF(m.XS, 0), 1)");
    const QStringList cost = TotalsByCurrencyCostColumns(direction);
    SqlPart q{QStringLiteral("SELECT COALESCE(s.CorpCode, '') AS CorpCode, COALESCE(m.BaseUnit, s.MoneyType, '') AS MoneyType, "
                             "COALESCE(s.%1, '') AS %1, %2 AS SumAmountEx, %3, %4, %5 FROM (")
                  .arg(partner, SumOf(QStringLiteral("s.SumAmount")),
                       run.column(SumOf(QStringLiteral("s.SumHK * ") + f), QStringLiteral("SumHKEx"), cost),
                       run.column(SumOf(QStringLiteral("s.SumCessP * ") + f), QStringLiteral("SumCessPEx"), cost),
                       run.column(SumOf(QStringLiteral("s.SumPrice * ") + f), QStringLiteral("SumPriceEx"), cost))};
    q += in.composed;
    // Grouping repeats the full expressions so that null and empty text fall into one group, and
    // currencies sharing a base unit into one row. The sort goes by position: corporation code,
    // currency, partner.
    q.sql += QStringLiteral(") s LEFT JOIN Sys_MoneyTran m ON m.Name = s.MoneyType GROUP BY COALESCE(s.CorpCode, ''), "
                            "COALESCE(m.BaseUnit, s.MoneyType, ''), COALESCE(s.%1, '') ORDER BY 1, 2, 3")
                 .arg(partner);
    auto rs = run.openReport(q);
    return run.finish(std::move(rs), GridLoad::Sums, false, true);
}

}  // namespace reports
