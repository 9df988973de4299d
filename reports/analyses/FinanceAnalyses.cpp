#include "reports/analyses/FinanceAnalyses.h"

#include "platform/db/Recordset.h"
#include "reports/analyses/AnalysisRun.h"

#include <array>
#include <map>
#include <QDate>
#include <QDateTime>

namespace reports {

int AgeingBucket(int overdueDays)
{
    // Upper bounds of Days1 ... Days8; Days9 holds everything older.
    static constexpr std::array<int, 8> upper{30, 60, 90, 180, 270, 365, 730, 1095};
    for (int k = 0; k < static_cast<int>(upper.size()); ++k)
        if (overdueDays <= upper[k])
            return k + 1;
    return 9;
}

AnalysisResult ReceivablesPayables(AnalysisRun& run, const AnalysisInput& in, int direction)
{
    run.step(QStringLiteral("正在进行应收付款分析"));
    const QString p = direction == 1 ? QStringLiteral("Customer") : QStringLiteral("Vender");
    const QString w = run.workTable(QStringLiteral("Anly_YSF"));
    // Every balance is a signed sum: the opening is all that stood before the start.
    SqlPart fill{QStringLiteral("INSERT INTO %1 (%2, QCMoney, BQMoney, BQSFMoney, QMMoney) SELECT %2, %3, %4, %5, %6 FROM "
                                "(SELECT %2, COALESCE(TotalPriceIn, 0) AS i, COALESCE(TotalPriceOut, 0) AS o, "
                                "CASE WHEN BillDate < ? THEN 1 ELSE 0 END AS b FROM v_ysfb WHERE %2 <> '' AND BillDate <= ?) t "
                                "GROUP BY %2")
                     .arg(w, p, SumOf(QStringLiteral("(i - o) * b")), SumOf(QStringLiteral("i * (1 - b)")),
                          SumOf(QStringLiteral("o * (1 - b)")), SumOf(QStringLiteral("i - o"))),
                 {in.start, in.end}};
    run.exec(fill);
    auto rs = run.open({QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(w, p)});
    return run.finish(std::move(rs), GridLoad::Sums, false, true);
}

AnalysisResult OverdueAgeing(AnalysisRun& run, const AnalysisInput& in, int direction)
{
    run.step(QStringLiteral("正在进行应收帐应付帐分析"));
    const QString p = direction == 1 ? QStringLiteral("Customer") : QStringLiteral("Vender");
    const int type = direction == 1 ? 41 : 31;
    // Void bills owe nothing. Every partner of a bill has a row, one paid up or without a name too.
    auto bills = run.open({QStringLiteral("SELECT COALESCE(%1, '') AS Partner, BillDate, COALESCE(SFKTimeLimit, 0) AS Term, "
                                          "COALESCE(TotalPrice, 0) - COALESCE(YSFMoney, 0) AS WSFMoney FROM JXC_IOCK "
                                          "WHERE OrderType = ? AND COALESCE(FlagE, 0) > -1 ORDER BY 1")
                               .arg(p),
                           {type}});
    std::map<QString, std::array<double, 9>> rows;
    QStringList order;
    for (; bills && !bills->Eof(); bills->MoveNext()) {
        const double owed = bills->Number(QStringLiteral("WSFMoney"));
        const QString partner = bills->Text(QStringLiteral("Partner"));
        const QDate billDay = QDate::fromString(bills->Text(QStringLiteral("BillDate")).left(10), QStringLiteral("yyyy-MM-dd"));
        const QDate due = billDay.addDays(bills->Int(QStringLiteral("Term")));
        const int overdue = static_cast<int>(due.daysTo(in.today));
        if (!rows.count(partner)) {
            rows[partner].fill(0);
            order << partner;
        }
        rows[partner][AgeingBucket(overdue) - 1] += owed;
    }
    const QString w = run.workTable(QStringLiteral("Anly_SFB"));
    for (const QString& partner : order) {
        SqlPart row{QStringLiteral("INSERT INTO %1 (%2, Days1, Days2, Days3, Days4, Days5, Days6, Days7, Days8, Days9) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                        .arg(w, p),
                    {partner}};
        for (double v : rows[partner])
            row.params << v;
        run.exec(row);
    }
    // The partners' rows alone, without a total row.
    auto rs = run.open({QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(w, p)});
    return run.finish(std::move(rs), GridLoad::Plain, false, false);
}

AnalysisResult BankAccounts(AnalysisRun& run, const AnalysisInput& in)
{
    run.step(QStringLiteral("正在进行银计算分析"));
    const QString w = run.workTable(QStringLiteral("Anly_BankSumByPeriod"));
    // Each movement is marked: before the start (bf), up to the end (le) and
    // within the range (ir). An account with movements in the range opens
    // with its closing less what came in plus what went out; any other with
    // the sum before the start, also when the start lies after the end.
    const QString moneyIn = SumOf(QStringLiteral("i * ir"));
    const QString moneyOut = SumOf(QStringLiteral("o * ir"));
    const QString closing = SumOf(QStringLiteral("r * le"));
    SqlPart fill{QStringLiteral("INSERT INTO %1 (AccountName, BankAccount, QCMoney, BQMoneyIn, BQMoneyOut, QMMoney) "
                                "SELECT b.Name, b.BankAccount, CASE WHEN %2 > 0 THEN %3 - %4 + %5 ELSE %6 END, %4, %5, %3 "
                                "FROM Pub_Bank b LEFT JOIN "
                                "(SELECT AccountName, COALESCE(TotalPriceReal, 0) AS r, COALESCE(TotalPriceIn, 0) AS i, "
                                "COALESCE(TotalPriceOut, 0) AS o, CASE WHEN BillDate < ? THEN 1 ELSE 0 END AS bf, "
                                "CASE WHEN BillDate <= ? THEN 1 ELSE 0 END AS le, "
                                "CASE WHEN BillDate >= ? AND BillDate <= ? THEN 1 ELSE 0 END AS ir "
                                "FROM v_sfbUnion WHERE BillDate <= ? OR BillDate < ?) t ON t.AccountName = b.Name "
                                "GROUP BY b.Name, b.BankAccount, b.OrderNo ORDER BY b.OrderNo")
                     .arg(w, SumOf(QStringLiteral("ir")), closing, moneyIn, moneyOut, SumOf(QStringLiteral("r * bf"))),
                 {in.start, in.end, in.start, in.end, in.end, in.start}};
    run.exec(fill);
    auto rs = run.open({QStringLiteral("SELECT * FROM %1").arg(w)});
    return run.finish(std::move(rs), GridLoad::Sums, false, true);
}

}  // namespace reports
