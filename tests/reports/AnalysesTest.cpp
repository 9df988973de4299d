// Every built-in analysis on the shop's day, against figures worked out by
// hand or recomputed from the stored bill lines, on both back ends.
#include "reports/analyses/FinanceAnalyses.h"
#include "reports/analyses/StockAnalyses.h"
#include "reports/analyses/TradeAnalyses.h"
#include "reports/analyses/AnalysisRun.h"
#include "reports/window/ReportCatalogue.h"
#include "reports/window/ReportQuery.h"
#include "platform/db/Statements.h"
#include "tests/reports/ReportsData.h"

#include <QDate>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStringList>

#include <cmath>
#include <tuple>
#include <utility>

namespace {

using reportsdata::Line;
using reportsdata::ChangedShopDay;
using reportsdata::ShopDay;

bool inMarch(const Line& l) { return l.date >= QLatin1String("2026-03-01") && l.date < QLatin1String("2026-04-01"); }
bool beforeMarch(const Line& l) { return l.date < QLatin1String("2026-03-01"); }

TEST_P(ShopDay, StockLedgerForms)
{
    struct Case {
        int gridType;
        const char* ck;  // per-warehouse rows
        const char* code;
        double qc, in, out, qm;
    } const cases[] = {
        // Purchase return lowers the in column, the sales return the out column; the transfer moves nothing.
        {73, nullptr, "G1", 6, 8, -1, 15},
        {73, nullptr, "G2", 20, 0, 5, 15},
        {74, "W1", "G1", 6, 8, 2, 12},
        {74, "W2", "G1", 0, 3, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gridType << " " << c.code);
        auto r = reports::RunAnalysis(acc(), march(c.gridType));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        const QString ckCol = c.ck ? QStringLiteral("CKName") : QString();
        const QString ck = c.ck ? QString::fromLatin1(c.ck) : QString();
        const QString code = QString::fromLatin1(c.code);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "QCAmount", ckCol, ck), c.qc);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "BQAmountIn", ckCol, ck), c.in);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "BQAmountOut", ckCol, ck), c.out);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "QMAmount", ckCol, ck), c.qm);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "BQAmount", ckCol, ck), c.in - c.out);
    }
    // Values at cost, recomputed from the lines.
    auto r = reports::RunAnalysis(acc(), march(73));
    ASSERT_TRUE(r.ok());
    auto g1 = [](const Line& l) { return l.code == QLatin1String("G1") && l.type != 57; };
    const double opening = recompute([&](const Line& l) { return g1(l) && beforeMarch(l); },
                                     [](const Line& l) { return l.amount * l.cost * l.io; });
    const double closing = recompute([&](const Line& l) { return g1(l) && l.date < QLatin1String("2026-04"); },
                                     [](const Line& l) { return l.amount * l.cost * l.io; });
    EXPECT_NEAR(cell(*r.rs, "CLCode", "G1", "QCSumPrice"), opening, 1e-6);
    EXPECT_NEAR(cell(*r.rs, "CLCode", "G1", "QMSumPrice"), closing, 1e-6);
}

// A user held to warehouses sees a transfer between two of them as the
// administrator sees every transfer: not at all; one that leaves them moves
// stock out.
TEST_P(ShopDay, TransfersBetweenTheUsersWarehousesLeaveTheLedgerSummary)
{
    QList<int> both;
    for (const char* name : {"W1", "W2"})
        both << acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = ?"), {QString::fromLatin1(name)}).toInt();
    const auto rows = [this](const std::optional<QList<int>>& warehouses) {
        auto in = march(73);
        in.warehouses = warehouses;
        auto r = reports::RunAnalysis(acc(), in);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        QStringList out;
        for (r.rs->MoveFirst(); r.ok() && !r.rs->Eof(); r.rs->MoveNext()) {
            QStringList cells;
            for (const char* c : {"CLCode", "QCAmount", "BQAmountIn", "BQAmountOut", "QMAmount"})
                cells << QString::number(r.rs->Number(QString::fromLatin1(c)));
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    };
    EXPECT_EQ(rows(both), rows(std::nullopt));
    // Held to W1: T1 takes 3 of G1 out, beside the sales return's 1 back.
    auto in = march(73);
    in.warehouses = QList<int>{both[0]};
    auto r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "BQAmountOut"), -1 + 3);
}

TEST_P(ShopDay, StockLedgerOptionsAndConditions)
{
    // Closing quantity 0 hides the row: G2 sold out in warehouse W1 is not the case, so sell it out first.
    auto in = march(74);
    in.hideZeroClosing = true;
    in.condition = {QStringLiteral(" AND CKName = ?"), {QStringLiteral("W2")}};
    auto r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.rs->RecordCount(), 1);
    EXPECT_EQ(r.rs->Text("CLCode"), QStringLiteral("G1"));

    // A condition's literal keeps its case: "g1" is no goods code.
    in = march(73);
    in.condition = {QStringLiteral(" AND CLCode = ?"), {QStringLiteral("g1")}};
    r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rs->RecordCount(), 0);

    // Per goods group: both goods have no group, so one row holds every total.
    r = reports::RunAnalysis(acc(), march(423));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.rs->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(r.rs->Number("SumQMAmount"), 30);
    r = reports::RunAnalysis(acc(), march(76));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "SumQMAmount"), 15);
}

// Without the cost right the ledger's rows keep their quantities and lose
// every value at cost or purchase price, also per warehouse and with the
// goods of no closing stock left out.
TEST_P(ShopDay, StockLedgerWithoutTheCostRightHoldsQuantitiesOnly)
{
    for (const int gridType : {73, 74}) {
        auto in = march(gridType);
        in.cost = false;
        in.hideZeroClosing = gridType == 74;
        const auto r = reports::RunAnalysis(acc(), in);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_GT(r.rs->RecordCount(), 0);
        double closing = 0;
        for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext()) {
            for (const QString& c : reports::LedgerCostColumns())
                EXPECT_TRUE(r.rs->IsNull(c)) << gridType << ' ' << c.toStdString();
            if (in.hideZeroClosing) {
                EXPECT_NE(r.rs->Number("QMAmount"), 0) << r.rs->Text("CLCode").toStdString();
            }
            if (r.rs->Text("CLCode") == QLatin1String("G1"))
                closing += r.rs->Number("QMAmount");
        }
        EXPECT_DOUBLE_EQ(closing, 15) << gridType;
    }
}

TEST_P(ChangedShopDay, StockLedgerKeepsRowsThatDifferOnlyInANullColumn)
{
    // Two lines of G1 that differ only in a NULL colour against an empty one are two rows, neither losing its figures.
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET Color = NULL WHERE BillCode = 'R2'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET Color = '' WHERE BillCode <> 'R2'")));
    auto in = march(73);
    in.groupFields = reports::GroupFieldList(true, false);
    auto r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    double in1 = 0, qm = 0;
    int rows = 0;
    for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext())
        if (r.rs->Text("CLCode") == QLatin1String("G1")) {
            ++rows;
            in1 += r.rs->Number("BQAmountIn");
            qm += r.rs->Number("QMAmount");
        }
    EXPECT_EQ(rows, 2);
    EXPECT_DOUBLE_EQ(in1, 8);
    EXPECT_DOUBLE_EQ(qm, 15);
}

TEST_P(ShopDay, StockDetailLedger)
{
    auto r = reports::RunAnalysis(acc(), march(413));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    QStringList captions;
    QList<double> amounts;
    double closingCost = 0, closingValue = 0, closingAmount = 0;
    for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext()) {
        if (r.rs->Text("CLCode") != QLatin1String("G1"))
            continue;
        captions << r.rs->Text("BillCode");
        amounts << r.rs->Number("Amount");
        if (r.rs->Text("OrderCaption") == QStringLiteral("期末")) {
            closingCost = r.rs->Number("CostPrice");
            closingValue = r.rs->Number("SumP");
            closingAmount = r.rs->Number("Amount");
        }
    }
    // Opening row first, movements by date (the transfer's two lines net out), closing row last.
    EXPECT_EQ(captions, (QStringList{"", "R2", "P1", "T1", "T1", "SR", ""}));
    // The transfer's two lines tie on date and type; they come in either order.
    ASSERT_EQ(amounts.size(), 7);
    EXPECT_EQ(amounts.mid(0, 3), (QList<double>{6, 10, -2}));
    EXPECT_EQ(amounts[3] + amounts[4], 0);
    EXPECT_EQ(amounts.mid(5), (QList<double>{1, 15}));
    // The closing unit cost is the cost value over the quantity, not the sale price.
    EXPECT_NEAR(closingCost, closingValue / closingAmount, 1e-9);
    EXPECT_LT(closingCost, 20);

    // April has no movement: each goods keeps its opening and closing rows unless they are hidden.
    auto in = march(413);
    in.start = QStringLiteral("2026-04-01 00:00:00");
    in.end = QStringLiteral("2026-04-30 23:59:59");
    r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rs->RecordCount(), 4);
    in.hideNoMovement = true;
    r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rs->RecordCount(), 0);
}

// The detail ledger fills what each kind of row carries and leaves the rest
// empty: an opening row has no unit cost and no value at list price, a
// closing row without stock no unit cost.
TEST_P(ChangedShopDay, DetailLedgerRowsLeaveWhatTheyDoNotCarryEmpty)
{
    // G2 sold out of W1 in March.
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) VALUES "
                                             "(900, 'OUT', 41, '2026-03-25 10:00:00', 0)")));
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CodeEx, CKName, IOType, Amount, Price, CJPrice, "
        "SumP, CostPrice, EditFlag) SELECT 900, 'OUT', CLCode, CLName, Unit, XHType, CodeEx, CKName, -1, 15, 8, 8, 120, 5, 0 "
        "FROM JXC_IOCKCJB WHERE BillCode = 'R1' AND CLCode = 'G2'")));
    for (const int gridType : {405, 413}) {
        SCOPED_TRACE(gridType);
        auto r = reports::RunAnalysis(acc(), march(gridType));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        int openings = 0, emptyClosings = 0;
        for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext()) {
            const QString caption = r.rs->Text("OrderCaption");
            const QString row = caption + r.rs->Text("CLCode") + r.rs->Text("CKName");
            if (caption == QStringLiteral("期初")) {
                ++openings;
                EXPECT_TRUE(r.rs->IsNull("CostPrice")) << row.toStdString();
                EXPECT_TRUE(r.rs->IsNull("SumHK")) << row.toStdString();
                for (const char* written : {"Amount", "SumP", "SumPrice"})
                    EXPECT_FALSE(r.rs->IsNull(QLatin1String(written))) << row.toStdString() << written;
            } else if (caption == QStringLiteral("期末")) {
                const bool empty = r.rs->Number("Amount") == 0;
                emptyClosings += empty;
                EXPECT_EQ(r.rs->IsNull("CostPrice"), empty) << row.toStdString();
                EXPECT_FALSE(r.rs->IsNull("SumHK")) << row.toStdString();
            }
        }
        EXPECT_GE(openings, 2);
        EXPECT_EQ(emptyClosings, 1);
    }
}

// The closing unit cost is the stock's cost over its quantity. Sold out to
// one piece at the sale price, the goods' net value at bill prices is
// negative, which no unit cost is.
TEST_P(ChangedShopDay, DetailLedgerClosingUnitCostIsTheCostOfTheStock)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) VALUES "
                                             "(900, 'OUT', 41, '2026-03-28 10:00:00', 0)")));
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CodeEx, CKName, IOType, Amount, Price, CJPrice, "
        "SumP, CostPrice, EditFlag) SELECT 900, 'OUT', CLCode, CLName, Unit, XHType, CodeEx, CKName, -1, 14, 20, 20, 147, "
        "10.5, 0 FROM JXC_IOCKCJB WHERE BillCode = 'R1' AND CLCode = 'G1'")));
    auto r = reports::RunAnalysis(acc(), march(413));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const auto closing = [&](const char* column) {
        return cell(*r.rs, "CLCode", "G1", column, "OrderCaption", QStringLiteral("期末"));
    };
    ASSERT_DOUBLE_EQ(closing("Amount"), 1);
    EXPECT_LT(closing("SumPrice"), 0);
    EXPECT_GT(closing("CostPrice"), 0);
    EXPECT_NEAR(closing("CostPrice"), closing("SumP") / closing("Amount"), 1e-9);
}

// Movements of one day and type come in bill and line order on both back
// ends, whatever order the lines were stored in: the ledger prints one way.
TEST_P(ChangedShopDay, DetailLedgersOrderTiedMovementsByBillAndLine)
{
    // Two sales of one day, the later-numbered bill's lines stored first.
    for (const auto& [id, code] : {std::pair{901, "B2"}, {902, "B1"}})
        ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) "
                                                 "VALUES (?, ?, 41, '2026-03-25 10:00:00', 0)"),
                                  {id, QString::fromLatin1(code)}));
    for (const auto& [id, code, amount] : {std::tuple{913, "B2", 3}, {911, "B2", 1}, {912, "B2", 2}, {915, "B1", 5}, {914, "B1", 4}})
        ASSERT_TRUE(acc().Execute(
            QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, XHType, CodeEx, CKName, IOType, "
                           "Amount, Price, CJPrice, SumP, CostPrice, EditFlag) SELECT ?, ?, CLCode, CLName, Unit, XHType, "
                           "CodeEx, CKName, -1, ?, 8, 8, 8, 5, 0 FROM JXC_IOCKCJB WHERE BillCode = 'R1' AND CLCode = 'G1'"),
            {id, QString::fromLatin1(code), amount}));
    for (const int gridType : {405, 413, 415}) {
        SCOPED_TRACE(gridType);
        auto r = reports::RunAnalysis(acc(), march(gridType));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        QStringList rows;
        for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext())
            if (r.rs->Text("BillCode").startsWith(QLatin1Char('B')))
                rows << r.rs->Text("BillCode") + QLatin1Char(':') + QString::number(r.rs->Number("Amount"));
        EXPECT_EQ(rows, (QStringList{"B1:-4", "B1:-5", "B2:-1", "B2:-2", "B2:-3"}));
    }
}

TEST_P(ShopDay, StockStructureAndMonths)
{
    auto r = reports::RunAnalysis(acc(), march(71));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Shares of all the stock on record (all of it from this year): 15 + 15 pieces on hand.
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "SumAmount"), 15);
    EXPECT_NEAR(cell(*r.rs, "CLCode", "G1", "PerAmount"), 50, 1e-9);

    r = reports::RunAnalysis(acc(), march(72));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount1"), 10);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount2"), 6);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount3"), 15);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount12"), 15);

    // Purchases by month: the return lowers March; sales count positive, returns lower them.
    r = reports::RunAnalysis(acc(), march(52));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount1"), 10);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount3"), 8);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount"), 18);
    r = reports::RunAnalysis(acc(), march(62));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount2"), 4);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "Amount3"), -1);
    const double sales = recompute([](const Line& l) { return l.type == 41 || l.type == 42; },
                                   [](const Line& l) { return -l.io * l.sump; });
    EXPECT_NEAR(cell(*r.rs, "CLCode", "G1", "TotalPrice") + cell(*r.rs, "CLCode", "G2", "TotalPrice"), sales, 1e-6);
}

TEST_P(ShopDay, PeriodComparison)
{
    struct Case {
        int gridType, period;
        bool quarter;
        const char* code;
        double pre, now, per;
    } const cases[] = {
        {63, 3, false, "G1", 4, -1, -125},  // March's return against February's sale
        {63, 4, false, "G1", -1, 0, -100},  // the change over a negative base keeps the base's sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gridType << " " << c.period << " " << c.quarter);
        auto in = march(c.gridType);
        in.period = c.period;
        in.quarter = c.quarter;
        auto r = reports::RunAnalysis(acc(), in);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        const QString code = QString::fromLatin1(c.code);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "PreAmount"), c.pre);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "SumAmount"), c.now);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", code, "PerAmount"), c.per);
    }
    auto in = march(63);
    const auto r = reports::RunAnalysis(acc(), in);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message, QStringLiteral("请选择时期"));
    // January and the first quarter have nothing before them: the run ends at
    // once, leaving the grid and telling nothing.
    for (const bool quarter : {false, true}) {
        in.period = 1;
        in.quarter = quarter;
        const auto first = reports::RunAnalysis(acc(), in);
        EXPECT_FALSE(first.ok());
        EXPECT_TRUE(first.untouched);
        EXPECT_TRUE(first.message.isEmpty());
        EXPECT_TRUE(first.error.isEmpty());
    }
    const auto b = reports::PeriodOf(2026, 1, true);
    EXPECT_EQ(b.previousStart, QStringLiteral("2025-10-01 00:00:00"));
    EXPECT_EQ(b.next, QStringLiteral("2026-04-01 00:00:00"));
}

TEST_P(ShopDay, SalesGainAndPurchasesAgainstSales)
{
    auto r = reports::RunAnalysis(acc(), march(64));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.rs->RecordCount(), 12);
    auto month = [](int m) { return [m](const Line& l) { return (l.type == 41 || l.type == 42) && l.date.mid(5, 2).toInt() == m; }; };
    for (int m : {2, 3}) {
        // Sales with tax less the cost (taken with tax on receipts).
        const double gain = recompute(month(m), [](const Line& l) { return -l.io * (l.sump - l.amount * l.cost); });
        EXPECT_NEAR(cell(*r.rs, "Month", QString::number(m), "SumGain"), gain, 1e-6) << m;
    }
    const double feb = cell(*r.rs, "Month", "2", "SumGain");
    const double mar = cell(*r.rs, "Month", "3", "SumGain");
    EXPECT_NEAR(cell(*r.rs, "Month", "3", "IncSumGain"), mar - feb, 1e-6);
    EXPECT_NEAR(cell(*r.rs, "Month", "3", "PerSumGain"), (mar - feb) * 100 / feb, 1e-6);
    // G2's tax counts in the gain: March's sale of 5 at 8 with 13% tax, cost 5.
    EXPECT_NEAR(mar, recompute(month(3), [](const Line& l) { return -l.io * (l.sump - l.amount * l.cost); }), 1e-6);
    EXPECT_GT(cell(*r.rs, "Month", "3", "SumCessP"), 0);

    r = reports::RunAnalysis(acc(), march(65));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "QCAmount"), 8);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "QMAmount"), 1);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G2", "QMAmount"), 5);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G2", "BQAmount"), 5);

    r = reports::RunAnalysis(acc(), march(61));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rs->RecordCount(), 1);  // only G2 was sold in March (the return comes in)
    EXPECT_EQ(r.rs->Text("MaxCustomer"), QStringLiteral("Cust"));
    // A January purchase at a higher price does not name the partner of March's extremes.
    r = reports::RunAnalysis(acc(), march(51));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G1", "maxprice"), cell(*r.rs, "CLCode", "G1", "minprice"));
    EXPECT_EQ(r.rs->Text("MaxVender"), QStringLiteral("Vendor"));
}

TEST_P(ShopDay, ReceivablesAndAgeing)
{
    auto heads = acc().OpenRecordset(QStringLiteral(
        "SELECT Code, TotalPrice, YSFMoney FROM JXC_IOCK WHERE OrderType IN (41, 42) AND COALESCE(FlagE, 0) > -1"));
    ASSERT_TRUE(heads);
    double s1 = 0, s2 = 0, sr = 0;
    for (; !heads->Eof(); heads->MoveNext())
        (heads->Text("Code") == QLatin1String("S1") ? s1 : heads->Text("Code") == QLatin1String("S2") ? s2 : sr) =
            heads->Number("TotalPrice") - heads->Number("YSFMoney");
    ASSERT_GT(s1, 0);

    auto r = reports::RunAnalysis(acc(), march(83));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_NEAR(cell(*r.rs, "Customer", "Cust", "QCMoney"), s1, 1e-6);
    EXPECT_NEAR(cell(*r.rs, "Customer", "Cust", "BQMoney"), s2 - sr, 1e-6);
    EXPECT_NEAR(cell(*r.rs, "Customer", "Cust", "QMMoney"), s1 + s2 - sr, 1e-6);

    // As of 04-20: S1 (02-05) is 74 days overdue, S2 (03-10) 41; the void S3 owes nothing.
    r = reports::RunAnalysis(acc(), march(81));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.rs->RecordCount(), 1);
    EXPECT_NEAR(r.rs->Number("Days3"), s1, 1e-6);
    EXPECT_NEAR(r.rs->Number("Days2"), s2, 1e-6);
    EXPECT_DOUBLE_EQ(r.rs->Number("Days1"), 0);
}

TEST(Ageing, BucketsHaveNoGaps)
{
    const struct {
        int days, bucket;
    } cases[] = {{-5, 1}, {0, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {91, 4}, {180, 4},
                 {181, 5}, {270, 5}, {271, 6}, {365, 6}, {366, 7}, {730, 7}, {731, 8}, {1095, 8}, {1096, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(reports::AgeingBucket(c.days), c.bucket) << c.days;
}

TEST_P(ChangedShopDay, BankAndCurrencyTotals)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_SFB (ID, Code, OrderType, BillDate, InAccount, OutAccount, TotalPrice, FlagE) VALUES "
        "(1, 'K1', 81, '2026-02-01 09:00:00', '现金', '', 100, 0), (2, 'K2', 81, '2026-03-02 09:00:00', '现金', '', 50, 0),"
        "(3, 'F1', 71, '2026-03-03 09:00:00', '', '现金', 30, 0), (4, 'F2', 71, '2026-03-04 09:00:00', '', '现金', 999, -1)")));
    auto r = reports::RunAnalysis(acc(), march(505));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "QCMoney"), 100);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "BQMoneyIn"), 50);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "BQMoneyOut"), 30);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "QMMoney"), 120);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "银行存款", "QMMoney"), 0);

    // Money converts into the base currency; quantities stay as counted.
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_MoneyTran (Name, BaseUnit, XS, OrderNo) VALUES ('USD', '人民币', 7, 2)")));
    auto in = march(210);
    in.composed = {QStringLiteral("SELECT 'V1' AS CorpCode, 'Vendor' AS Vender, 'USD' AS MoneyType, 3 AS SumAmount, "
                                  "10 AS SumHK, 1 AS SumCessP, 11 AS SumPrice")};
    r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rs->Text("MoneyType"), QStringLiteral("人民币"));
    EXPECT_DOUBLE_EQ(r.rs->Number("SumAmountEx"), 3);
    EXPECT_DOUBLE_EQ(r.rs->Number("SumPriceEx"), 77);
}

// Each figure's change is in per cent of its own previous figure: goods
// given away (amount 0) still show the change of their quantity.
TEST_P(ChangedShopDay, EachChangeIsInPerCentOfItsOwnBase)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InOutType, FlagE) VALUES "
        "(901, 'Z1', 41, '2026-02-10 09:00:00', -1, 0), (902, 'Z2', 41, '2026-03-10 09:00:00', -1, 0)")));
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, IOType, Amount, Price, SumP) VALUES "
        "(901, 'Z1', 1, 'G9', '赠品', 'W1', -1, 5, 0, 0), (902, 'Z2', 1, 'G9', '赠品', 'W1', -1, 15, 0, 0)")));
    auto in = march(63);
    in.period = 3;
    const auto r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G9", "PreAmount"), 5);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G9", "PreSumPrice"), 0);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G9", "PerAmount"), 200);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "G9", "PerSumPrice"), 100);
}

// The opening of an account: closing less in plus out when it moved in the
// range; else all before the start, also when the start lies after the end.
TEST_P(ChangedShopDay, TheOpeningOfABankAccountIsAllBeforeTheStartWithoutMovementsInTheRange)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_SFB (ID, Code, OrderType, BillDate, InAccount, OutAccount, TotalPrice, FlagE) VALUES "
        "(1, 'K1', 81, '2026-01-10 09:00:00', '现金', '', 100, 0), (2, 'K2', 81, '2026-02-10 09:00:00', '现金', '', 50, 0)")));
    const struct {
        const char *start, *end;
        double opening, in, closing;
    } cases[] = {
        {"2026-03-01 00:00:00", "2026-01-31 23:59:59", 150, 0, 100},  // the start after the end
        {"2026-02-01 00:00:00", "2026-02-28 23:59:59", 100, 50, 150},
        {"2026-03-01 00:00:00", "2026-03-31 23:59:59", 150, 0, 150},
        {"2025-12-01 00:00:00", "2025-12-31 23:59:59", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto in = march(505);
        in.start = QString::fromLatin1(c.start);
        in.end = QString::fromLatin1(c.end);
        const auto r = reports::RunAnalysis(acc(), in);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "QCMoney"), c.opening);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "BQMoneyIn"), c.in);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "BQMoneyOut"), 0);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "AccountName", "现金", "QMMoney"), c.closing);
    }
}

// A period's figures keep their signs, received or not: a return with nothing
// received lowers the balance, and the opening is what was owed before it.
TEST_P(ChangedShopDay, AReturnInThePeriodLowersTheReceivableWithItsSign)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, Customer, InOutType, TotalPrice, FlagE) VALUES "
        "(951, 'Y1', 41, '2026-01-10 09:00:00', '退货客户', -1, 100, 0), "
        "(952, 'Y2', 42, '2026-03-10 09:00:00', '退货客户', 1, 50, 0)")));
    const struct {
        double received, opening, in, closing;
    } cases[] = {
        {0, 100, -50, 50},   // nothing received in the period
        {30, 100, -50, 20},  // something received too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received);
        ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM JXC_SFB WHERE Code = 'YK'")));
        if (c.received > 0)
            ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO JXC_SFB (ID, Code, OrderType, BillDate, Customer, TotalPrice, FlagE) "
                                                     "VALUES (951, 'YK', 81, '2026-03-20 09:00:00', '退货客户', %1, 0)")
                                          .arg(c.received)));
        const auto r = reports::RunAnalysis(acc(), march(83));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_DOUBLE_EQ(cell(*r.rs, "Customer", "退货客户", "QCMoney"), c.opening);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "Customer", "退货客户", "BQMoney"), c.in);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "Customer", "退货客户", "BQSFMoney"), c.received);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "Customer", "退货客户", "QMMoney"), c.closing);
    }
}

TEST_P(ChangedShopDay, TheTotalsByCurrencyReadTheReportsQueryAndChangeNothing)
{
    const bool server = GetParam() == db::Kind::Server;
    const int warehouses = acc().Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK")).toInt();
    ASSERT_GT(warehouses, 0);
    const QString columns = QStringLiteral("'V1' AS CorpCode, 'Vendor' AS Vender, 'USD' AS MoneyType, 3 AS SumAmount, "
                                           "10 AS SumHK, 1 AS SumCessP, 11 AS SumPrice");
    // The report's query is read inside another statement: what it closes and opens there is refused too.
    QStringList hostile{QStringLiteral("SELECT %1) s, JXC_CK k; DELETE FROM JXC_CK; SELECT * FROM (SELECT %1").arg(columns)};
    if (server)
        hostile << QStringLiteral("SELECT %1 FROM pg_stat_activity WHERE pid = -1 AND pg_terminate_backend(pid)").arg(columns)
                << QStringLiteral("SELECT %1 FROM JXC_CK FOR UPDATE").arg(columns);
    for (const QString& sql : hostile) {
        SCOPED_TRACE(sql.toStdString());
        auto in = march(210);
        in.composed = {sql};
        const auto r = reports::RunAnalysis(acc(), in);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK")).toInt(), warehouses);
    EXPECT_EQ(acc().TransactionDepth(), 0);
}

TEST_P(ShopDay, WorkTablesBelongToTheSession)
{
    auto r = reports::RunAnalysis(acc(), march(73));
    ASSERT_TRUE(r.ok());
    // The shared work table stays empty; another session sees none of this run's rows.
    auto other = fresh->openAnother();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Scalar(QStringLiteral("SELECT COUNT(*) FROM Anly_CKCJB")).toInt(), 0);
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT COUNT(*) FROM Anly_CKCJB")).toInt(), 0);
}

// An analysis's own read ends at the read limit, also when the user's
// warehouse scope makes it start with WITH.
TEST_P(ShopDay, AnAnalysisReadEndsAtTheReadLimit)
{
    const bool server = GetParam() == db::Kind::Server;
    constexpr int kReadMs = 300, kWriteMs = 4000;
    db::Connection::SetStatementLimits(kReadMs, kWriteMs);
    const auto limits = qScopeGuard([] { db::Connection::SetStatementLimits(300 * 1000, 600 * 1000); });
    auto conn = fresh->openAnother();
    ASSERT_TRUE(conn);
    // Runs past the write limit unless ended.
    const QString slow = server ? QStringLiteral("cast(pg_sleep(20) as text)")
                                : QStringLiteral("(with recursive n(i) as (select 1 union all select i + 1 from n "
                                                 "where i < 50000000) select cast(count(*) as text) from n)");
    const int warehouse = acc().Scalar(QStringLiteral("SELECT MIN(ID) FROM JXC_CK")).toInt();
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        reports::AnalysisInput in = march(73);
        if (held)
            in.warehouses = QList<int>{warehouse};
        reports::AnalysisRun run(*conn, QStringLiteral("test"), in);
        QElapsedTimer ran;
        ran.start();
        EXPECT_FALSE(run.open({QStringLiteral("select %1 as name from (select count(*) as n from jxc_sfb) t").arg(slow)}));
        EXPECT_GE(ran.elapsed(), kReadMs);
        EXPECT_LT(ran.elapsed(), kWriteMs - 1000);
        EXPECT_TRUE(conn->LastErrorWasTimeout()) << conn->LastErrorText().toStdString();
        EXPECT_TRUE(run.failed());
        EXPECT_EQ(conn->TransactionDepth(), 0);
        // The connection reads on.
        reports::AnalysisRun next(*conn, QStringLiteral("test"), in);
        auto rs = next.open({QStringLiteral("select count(*) as n from jxc_sfb")});
        ASSERT_TRUE(rs);
    }
}

// The ledger's rows are those of its movements' view summed by hand, with
// goods consumed at the front desk beside the bills (one of them a goods no
// bill moved), whatever the grouping, condition or right.
TEST_P(ChangedShopDay, StockLedgerEqualsTheMovementsViewSummed)
{
    const auto exec = [this](const QString& sql) { ASSERT_TRUE(acc().Execute(sql)) << acc().LastErrorText().toStdString(); };
    exec(QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name, Unit) VALUES (9001, 'G3', 'G3', 'pcs')"));
    exec(QStringLiteral("UPDATE JXC_IOCKCJB SET CusVal1 = 0.5 WHERE CLCode = 'G1'"));
    // Consumed before and in March, in both warehouses; a room line and a service move nothing.
    const QString consumption = QStringLiteral(
        "INSERT INTO Hotel_XFMX (ID, BillCode, CLCode, CLName, Unit, XHType, CodeEx, CKName, IsRoom, MtlType, Amount, "
        "CostPrice, Price, SumP, CusVal1, XFDate) SELECT 1, 'X1', CLCode, CLName, Unit, XHType, CodeEx, 'W1', 0, 0, 2, 10, 20, "
        "40, 0.25, '2026-02-10 08:00:00' FROM JXC_IOCKCJB WHERE CLCode = 'G1' AND BillCode = 'R1' "
        "UNION ALL SELECT 2, 'X2', CLCode, CLName, Unit, XHType, CodeEx, 'W2', 0, 0, 1, 10, 20, 20, 0, '2026-03-13 08:00:00' "
        "FROM JXC_IOCKCJB WHERE CLCode = 'G1' AND BillCode = 'R1' "
        "UNION ALL SELECT 3, 'X3', 'G3', 'G3', 'pcs', NULL, NULL, 'W1', 0, 0, 3, 2, 5, 15, 0, '2026-03-14 08:00:00' "
        "UNION ALL SELECT 4, 'X4', 'G1', 'room', NULL, NULL, NULL, 'W1', 1, 0, 1, 0, 0, 0, 0, '2026-03-14 08:00:00' "
        "UNION ALL SELECT 5, 'X5', 'G1', 'svc', NULL, NULL, NULL, 'W1', 0, 6, 1, 0, 0, 0, 0, '2026-03-14 08:00:00'");
    const QString in = QStringLiteral("((IOType = 1 AND OrderType NOT IN (42, 52)) OR OrderType = 33)");
    const QString s = QStringLiteral("'2026-03-01 00:00:00'");
    struct Figure {
        const char* name;
        const char* sum;
    } const figures[] = {
        {"QCAmount", "CASE WHEN BillDate < %s THEN Amount * IOType ELSE 0 END"},
        {"BQAmountIn", "CASE WHEN BillDate >= %s AND %in THEN Amount * IOType ELSE 0 END"},
        {"BQAmountOut", "CASE WHEN BillDate >= %s AND NOT %in THEN -Amount * IOType ELSE 0 END"},
        {"BQAmount", "CASE WHEN BillDate >= %s THEN Amount * IOType ELSE 0 END"},
        {"QMAmount", "Amount * IOType"},
        {"QCSumPrice", "CASE WHEN BillDate < %s THEN Amount * CostPrice * IOType ELSE 0 END"},
        {"BQSumPriceIn", "CASE WHEN BillDate >= %s AND %in THEN Amount * CostPrice * IOType ELSE 0 END"},
        {"BQSumPriceOut", "CASE WHEN BillDate >= %s AND NOT %in THEN -Amount * CostPrice * IOType ELSE 0 END"},
        {"QMSumPrice", "Amount * CostPrice * IOType"},
        {"QCCusVal1", "CASE WHEN BillDate < %s THEN Amount * COALESCE(CusVal1, 0) * IOType ELSE 0 END"},
        {"QMCusVal1", "Amount * COALESCE(CusVal1, 0) * IOType"},
        {"QCSumP", "CASE WHEN BillDate < %s THEN Amount * Price * IOType ELSE 0 END"},
    };
    struct Case {
        const char* what;
        int gridType;
        bool colours, hideZero, cost, held;
        const char* condition;  // on the view's columns, also the report's
    } const cases[] = {
        {"every goods", 73, false, false, true, false, ""},
        {"by warehouse", 74, false, false, true, false, ""},
        {"colours and sizes", 73, true, false, true, false, ""},
        {"no closing stock hidden", 74, false, true, true, false, ""},
        {"a warehouse's rows", 74, false, false, true, false, " AND CKName = 'W2'"},
        {"some goods", 73, false, false, true, false, " AND CLCode IN ('G1', 'G3')"},
        {"without the cost right", 73, false, false, false, false, ""},
        {"held to W1", 73, false, false, true, true, ""},
    };
    const int w1 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W1'")).toInt();
    // First the bills alone, then with the consumption.
    for (const bool consumed : {false, true}) {
        if (consumed)
            exec(consumption);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (consumed ? " with consumption" : ""));
            auto input = march(c.gridType);
            input.groupFields = reports::GroupFieldList(c.colours, false);
            input.hideZeroClosing = c.hideZero;
            input.cost = c.cost;
            input.condition = {QString::fromUtf8(c.condition), {}};
            if (c.held)
                input.warehouses = QList<int>{w1};
            QStringList groups = input.groupFields;
            if (c.gridType == 74)
                groups.prepend(QStringLiteral("CKName"));
            QStringList sums;
            for (const Figure& f : figures)
                sums << QStringLiteral("SUM(%1) AS %2").arg(QString::fromLatin1(f.sum).replace(QStringLiteral("%s"), s)
                                                              .replace(QStringLiteral("%in"), in),
                                                          QString::fromLatin1(f.name));
            QString where = QStringLiteral("BillDate <= '2026-03-31 23:59:59'") + QString::fromUtf8(c.condition);
            if (c.held)
                where += QStringLiteral(" AND CKName = 'W1'");
            else if (c.gridType == 73)
                where += QStringLiteral(" AND OrderType <> 57");
            const QString gl = groups.join(QStringLiteral(", "));
            auto hand = acc().OpenRecordset(QStringLiteral("SELECT %1, %2 FROM v_cjkc WHERE %3 GROUP BY %1%4 ORDER BY %1")
                                                .arg(gl, sums.join(QStringLiteral(", ")), where,
                                                     c.hideZero ? QStringLiteral(" HAVING SUM(Amount * IOType) <> 0") : QString()));
            ASSERT_TRUE(hand) << acc().LastErrorText().toStdString();
            auto r = reports::RunAnalysis(acc(), input);
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            ASSERT_EQ(r.rs->RecordCount(), hand->RecordCount());
            ASSERT_GT(hand->RecordCount(), 0);
            bool consumedOnly = false;
            for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext(), hand->MoveNext()) {
                for (const QString& g : groups)
                    EXPECT_EQ(r.rs->Text(g), hand->Text(g)) << g.toStdString();
                consumedOnly = consumedOnly || r.rs->Text("CLCode") == QLatin1String("G3");
                for (const Figure& f : figures) {
                    const QString name = QString::fromLatin1(f.name);
                    if (!c.cost && reports::LedgerCostColumns().contains(name)) {
                        EXPECT_TRUE(r.rs->IsNull(name)) << f.name;
                        continue;
                    }
                    EXPECT_NEAR(r.rs->Number(name), hand->Number(name), 1e-9)
                        << r.rs->Text("CLCode").toStdString() << ' ' << f.name;
                }
            }
            EXPECT_EQ(consumedOnly, consumed && (QByteArray(c.condition).isEmpty() || QByteArray(c.condition).contains("G3")));
        }
    }
}

TEST_P(ShopDay, CancelEndsTheRun)
{
    int calls = 0;
    auto r = reports::RunAnalysis(acc(), march(413), [&](const QString&, int) { return ++calls < 2; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok());
}


// Closing stock of goods (and warehouse) recomputed from the lines up to the end of March.
double closingStock(const std::vector<Line>& lines, const QString& code, const QString& ck = {})
{
    double q = 0;
    for (const Line& l : lines)
        if (l.code == code && (ck.isEmpty() ? l.type != 57 : l.ck == ck) && l.date < QLatin1String("2026-04"))
            q += l.amount * l.io;
    return q;
}

TEST_P(ShopDay, StockLedgerVariantsAgainstTheLines)
{
    // The short form and the per-group form give the goods ledger's figures.
    for (int gridType : {75, 420}) {
        SCOPED_TRACE(gridType);
        auto r = reports::RunAnalysis(acc(), march(gridType));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        for (const char* code : {"G1", "G2"}) {
            const QString c = QString::fromLatin1(code);
            EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", c, "QMAmount"), closingStock(lines, c));
            const double opening = recompute([&](const Line& l) { return l.code == c && l.type != 57 && beforeMarch(l); },
                                             [](const Line& l) { return l.amount * l.io; });
            EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", c, "QCAmount"), opening);
        }
    }
}

TEST_P(ShopDay, DetailLedgersCloseOnTheRecomputedStock)
{
    const struct {
        int gridType;
        const char* ck;
        const char* code;
    } cases[] = {{405, "W1", "G1"}, {405, "W2", "G1"}, {405, "W1", "G2"}, {415, nullptr, "G1"}, {415, nullptr, "G2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gridType << " " << (c.ck ? c.ck : "") << " " << c.code);
        auto r = reports::RunAnalysis(acc(), march(c.gridType));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        const QString code = QString::fromLatin1(c.code), ck = c.ck ? QString::fromLatin1(c.ck) : QString();
        double closing = 0, movements = 0, opening = 0;
        bool found = false;
        for (r.rs->MoveFirst(); !r.rs->Eof(); r.rs->MoveNext()) {
            if (r.rs->Text("CLCode") != code || (!ck.isEmpty() && r.rs->Text("CKName") != ck))
                continue;
            const QString caption = r.rs->Text("OrderCaption");
            if (caption == QStringLiteral("期末")) {
                closing = r.rs->Number("Amount");
                found = true;
            } else if (r.rs->Text("BillCode").isEmpty()) {
                opening = r.rs->Number("Amount");
            } else {
                movements += r.rs->Number("Amount");
            }
        }
        ASSERT_TRUE(found);
        // Every warehouse's transfer lines count; in the goods ledger they net out.
        const double expected = ck.isEmpty() ? recompute([&](const Line& l) { return l.code == code && l.date < QLatin1String("2026-04"); },
                                                         [](const Line& l) { return l.amount * l.io; })
                                             : closingStock(lines, code, ck);
        EXPECT_DOUBLE_EQ(closing, expected);
        EXPECT_DOUBLE_EQ(opening + movements, expected);
    }
}

TEST_P(ShopDay, PayablesAndTheirAgeing)
{
    auto heads = acc().OpenRecordset(QStringLiteral(
        "SELECT Code, TotalPrice, YSFMoney FROM JXC_IOCK WHERE OrderType IN (31, 33) AND COALESCE(FlagE, 0) > -1"));
    ASSERT_TRUE(heads);
    QHash<QString, double> owed;
    for (; !heads->Eof(); heads->MoveNext())
        owed.insert(heads->Text("Code"), heads->Number("TotalPrice") - heads->Number("YSFMoney"));
    ASSERT_EQ(owed.size(), 3);

    auto r = reports::RunAnalysis(acc(), march(84));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_NEAR(cell(*r.rs, "Vender", "Vendor", "QCMoney"), owed["R1"], 1e-6);
    EXPECT_NEAR(cell(*r.rs, "Vender", "Vendor", "BQMoney"), owed["R2"] - owed["P1"], 1e-6);
    EXPECT_NEAR(cell(*r.rs, "Vender", "Vendor", "QMMoney"), owed["R1"] + owed["R2"] - owed["P1"], 1e-6);

    // As of 04-20: R1 (01-10) is 100 days old, R2 (03-01) 50.
    r = reports::RunAnalysis(acc(), march(82));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.rs->RecordCount(), 1);
    EXPECT_NEAR(r.rs->Number("Days4"), owed["R1"], 1e-6);
    EXPECT_NEAR(r.rs->Number("Days2"), owed["R2"], 1e-6);
}

TEST_P(ShopDay, CustomerTotalsByCurrencyKeepToThePeriod)
{
    auto def = reports::LoadReport(posting::SystemDb(), QStringLiteral("AnlyList"), 313);
    ASSERT_TRUE(def);
    auto in = march(313);
    reports::FrameValues f;
    f.start = QDateTime::fromString(in.start, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    f.end = QDateTime::fromString(in.end, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const auto composed =
        reports::ComposeReportSql(def->sqlQuery, reports::PeriodCondition({def->dateCode, 0}, f), acc().isServer());
    ASSERT_TRUE(composed);
    in.composed = *composed;
    auto r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const auto sale = [](const Line& l) { return (l.type == 41 || l.type == 42) && inMarch(l); };
    EXPECT_NEAR(cell(*r.rs, "Customer", "Cust", "SumAmountEx"), recompute(sale, [](const Line& l) { return -l.io * l.amount; }), 1e-6);
    EXPECT_NEAR(cell(*r.rs, "Customer", "Cust", "SumPriceEx"), recompute(sale, [](const Line& l) { return -l.io * l.sump; }), 1e-6);
}

TEST_P(ChangedShopDay, AgeingListsPaidUpAndNamelessPartners)
{
    // A customer whose bill is paid in full, and a bill with no customer name.
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, Customer, SFKTimeLimit, TotalPrice, YSFMoney, FlagE) VALUES "
        "(901, 'SP', 41, '2026-04-01 09:00:00', 'Paid', 0, 30, 30, 0), "
        "(902, 'SN', 41, '2026-04-10 09:00:00', '', 0, 17.5, 0, 0)")));
    auto r = reports::RunAnalysis(acc(), march(81));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rs->RecordCount(), 3);
    for (int k = 1; k <= 9; ++k)
        EXPECT_DOUBLE_EQ(cell(*r.rs, "Customer", "Paid", QStringLiteral("Days%1").arg(k)), 0) << k;
    EXPECT_DOUBLE_EQ(cell(*r.rs, "Customer", "", "Days1"), 17.5);
}

// A ledger grown past its statistics since they were taken (a set first
// opened empty) gets them when an analysis runs, without the set being
// opened again, on a server whose autovacuum does not run too.
TEST_P(ChangedShopDay, AnalysisTakesTheStatisticsOfAGrownLedger)
{
    ASSERT_TRUE(testdb::AutovacuumOff(acc()));
    ASSERT_TRUE(db::RefreshStatistics(acc()));
    ASSERT_LT(testdb::AnalysedRows(acc(), QStringLiteral("JXC_IOCKCJB")), 100);
    // Lines of no bill: they change no figure.
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 100000 UNION ALL SELECT i + 1 FROM n WHERE i < 104999) "
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, IOType, Amount) SELECT i, 'none', 'G1', 1, 1 FROM n")));
    if (GetParam() == db::Kind::Server) {
        ASSERT_TRUE(acc().Execute(QStringLiteral("SELECT pg_stat_force_next_flush()")));
    }
    const auto r = reports::RunAnalysis(acc(), march(73));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_GE(testdb::AnalysedRows(acc(), QStringLiteral("JXC_IOCKCJB")), 1000);
}

INSTANTIATE_TEST_SUITE_P(Backends, ShopDay, testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ChangedShopDay, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

using reportsdata::ChangedUnevenDay;
using reportsdata::UnevenDay;

bool goodsX(const Line& l) { return l.code == QLatin1String("X"); }
bool month(const Line& l, int m) { return l.date.startsWith(QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0'))); }
// 100 * change / base, as the period comparison shows it.
double percent(double now, double before) { return 100 * (now - before) / std::abs(before); }

TEST_P(UnevenDay, RatiosAndAverageCostKeepTheirFraction)
{
    const auto sum = [&](const std::function<bool(const Line&)>& keep, const std::function<double(const Line&)>& f) {
        return recompute([&](const Line& l) { return goodsX(l) && keep(l); }, f);
    };
    const auto bought = [](const Line& l) { return l.type == 31; };
    const auto sold = [](const Line& l) { return l.type == 41; };
    const auto qty = [](const Line& l) { return l.amount; };
    const auto value = [](const Line& l) { return l.sump; };
    const auto inMonth = [&](auto side, int m) { return [side, m](const Line& l) { return side(l) && month(l, m); }; };
    const auto cost = [](const Line& l) { return l.amount * l.cost * l.io; };
    const double closing = sum([](const Line&) { return true; }, cost) / sum([](const Line&) { return true; },
                                                                              [](const Line& l) { return l.amount * l.io; });
    // The stock structure's shares are of all the stock on record, Z of the year before included.
    const double total = recompute([](const Line&) { return true; }, [](const Line& l) { return l.amount * l.io; });
    const struct Case {
        int gridType;
        const char* column;
        double expected;
    } cases[] = {
        {53, "PerAmount", percent(sum(inMonth(bought, 3), qty), sum(inMonth(bought, 2), qty))},
        {53, "PerSumPrice", percent(sum(inMonth(bought, 3), value), sum(inMonth(bought, 2), value))},
        {63, "PerAmount", percent(sum(inMonth(sold, 3), qty), sum(inMonth(sold, 2), qty))},
        {63, "PerSumPrice", percent(sum(inMonth(sold, 3), value), sum(inMonth(sold, 2), value))},
        // Sold against bought over February and March: quantities, and the margin of the sales value.
        {65, "BQCusVal1", sum(sold, qty) / sum(bought, qty)},
        {65, "BQCusVal2", 1 - sum(bought, [](const Line& l) { return l.amount * l.cost; }) /
                                  sum(sold, [](const Line& l) { return l.amount * l.price; })},
        {71, "PerAmount", 100 * sum([](const Line&) { return true; }, [](const Line& l) { return l.amount * l.io; }) / total},
        {405, "CostPrice", closing},
        {413, "CostPrice", closing},
        {415, "CostPrice", closing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gridType << " " << c.column);
        ASSERT_NE(c.expected, std::round(c.expected));  // the fixture divides unevenly
        auto in = march(c.gridType);
        in.period = 3;
        if (c.gridType == 65)
            in.start = QStringLiteral("2026-02-01 00:00:00");
        auto r = reports::RunAnalysis(acc(), in);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        if (c.gridType >= 400)
            EXPECT_NEAR(cell(*r.rs, "CLCode", "X", c.column, "OrderCaption", QStringLiteral("期末")), c.expected, 1e-9);
        else
            EXPECT_NEAR(cell(*r.rs, "CLCode", "X", c.column), c.expected, 1e-9);
    }
}

TEST_P(UnevenDay, StockByMonthCountsTheChosenYearAlone)
{
    auto r = reports::RunAnalysis(acc(), march(72));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    // Z was bought the year before and not moved since: no row.
    EXPECT_EQ(r.rs->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "Amount1"), 0);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "Amount2"), 3);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "Amount3"), 2);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "Y", "Amount12"), 4);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "Y", "Sum12"), 20);
}

TEST_P(ChangedUnevenDay, DetailMovementRowsKeepValuesUnsigned)
{
    // The sale of March carries 3 of a custom value per line.
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET CusVal1 = 3 WHERE BillCode = 'SA'")));
    for (int gridType : {405, 413, 415}) {
        SCOPED_TRACE(gridType);
        auto r = reports::RunAnalysis(acc(), march(gridType));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        // Out of stock: the quantity negative, its values as they stand on the bill.
        EXPECT_DOUBLE_EQ(cell(*r.rs, "BillCode", "SA", "Amount"), -2);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "BillCode", "SA", "SumP"), 20);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "BillCode", "SA", "SumPrice"), 40);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "BillCode", "SA", "SumHK"), 40);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "BillCode", "SA", "CusVal1"), -3);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "BillCode", "RB", "SumP"), 11);
        // The closing row still sums the signed values: 6 + 1 at 10 and 11 in, 3 + 2 at 10 out.
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "SumP", "OrderCaption", QStringLiteral("期末")), 21);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "CusVal1", "OrderCaption", QStringLiteral("期末")), -6);
    }
}

// The change of gain keeps the sign of the month before's gain.
TEST(SalesGain, TheChangeIsInPerCentOfTheGainBefore)
{
    struct Case {
        double gain, previous, percent;
    } const cases[] = {{50, -100, -150}, {150, 100, 50}, {50, 0, 0}, {-20, 40, -150}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(reports::GainChangePercent(c.gain, c.previous), c.percent) << c.gain << " " << c.previous;
}

// The shares of a year are of all the stock on record: Z bought the year
// before counts in the totals, not in the rows.
TEST_P(UnevenDay, StockStructureSharesAreOfAllTheStockOnRecord)
{
    auto r = reports::RunAnalysis(acc(), march(71));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rs->RecordCount(), 2);
    const auto all = [&](auto value) { return recompute([](const Line&) { return true; }, value); };
    const double quantity = all([](const Line& l) { return l.amount * l.io; });
    const double worth = all([](const Line& l) { return l.sump * l.io; });
    ASSERT_NE(quantity, 0);
    ASSERT_NE(worth, 0);
    for (const char* code : {"X", "Y"}) {
        SCOPED_TRACE(code);
        const QString c = QString::fromLatin1(code);
        const auto of = [&](auto value) {
            return recompute([&](const Line& l) { return l.code == c && l.date.startsWith(QLatin1String("2026")); }, value);
        };
        const double amount = of([](const Line& l) { return l.amount * l.io; });
        const double sum = of([](const Line& l) { return l.sump * l.io; });
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", c, "SumAmount"), amount);
        EXPECT_NEAR(cell(*r.rs, "CLCode", c, "PerAmount"), 100 * amount / quantity, 1e-9);
        EXPECT_NEAR(cell(*r.rs, "CLCode", c, "PerPrice"), 100 * sum / worth, 1e-9);
    }
}

// Movement rows carry their warehouse, colour and size whatever the grouping,
// and the optional detail columns the work table has; opening and closing
// rows carry only what they are grouped by.
TEST_P(ChangedUnevenDay, DetailMovementRowsCarryColourSizeAndDetailColumns)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET Color = '红', SizeEx = 'M', Remark = '橱窗' "
                                             "WHERE BillCode = 'SA'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("ALTER TABLE Anly_CJMX ADD Remark VARCHAR(255)")));
    auto r = reports::RunAnalysis(acc(), march(413));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(cellText(*r.rs, "BillCode", "SA", "Color"), QStringLiteral("红"));
    EXPECT_EQ(cellText(*r.rs, "BillCode", "SA", "SizeEx"), QStringLiteral("M"));
    EXPECT_EQ(cellText(*r.rs, "BillCode", "SA", "CKName"), QStringLiteral("W1"));
    EXPECT_EQ(cellText(*r.rs, "BillCode", "SA", "Remark"), QStringLiteral("橱窗"));
    EXPECT_EQ(cellText(*r.rs, "OrderCaption", QStringLiteral("期末"), "Color"), QString());

    struct Case {
        QStringList fields;
        QStringList expected;
    } const cases[] = {
        {{"CLCode", "Color", "SizeEx"}, {"PiHao", "Remark", "InDepartMent"}},
        {{"CLCode", "PiHao"}, {"Remark", "InDepartMent"}},
    };
    const QStringList work{"CLCode", "PiHao", "REMARK", "InDepartment"};
    const QStringList view{"CLCode", "PiHao", "Memos", "Remark", "InDepartMent", "Color"};
    for (const Case& c : cases)
        EXPECT_EQ(reports::GetExtraDetailFields(c.fields, work, view), c.expected);
}

TEST_P(UnevenDay, ActivityGridRunsTheSalesPeriodComparison)
{
    ASSERT_TRUE(reports::HasAnalysis(519));
    auto in = march(519);
    in.period = 3;
    auto r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "PreAmount"), 3);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "SumAmount"), 2);
}

// A month before a goods' first movement of the year, or one without a line
// of it, stays empty.
TEST_P(UnevenDay, MonthsWithoutMovementStayEmpty)
{
    auto r = reports::RunAnalysis(acc(), march(72));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(cellText(*r.rs, "CLCode", "X", "Amount1").isEmpty());
    EXPECT_TRUE(cellText(*r.rs, "CLCode", "X", "Sum1").isEmpty());
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "Amount2"), 3);
    // Purchases: X in February and March only.
    r = reports::RunAnalysis(acc(), march(52));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(cellText(*r.rs, "CLCode", "X", "Amount1").isEmpty());
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "Amount2"), 6);
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "Amount3"), 1);
    EXPECT_TRUE(cellText(*r.rs, "CLCode", "X", "Sum4").isEmpty());
    EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "X", "Amount"), 7);
}

// In base units a unit that converts by 1 keeps its name; one that converts
// by a factor counts in its base unit.
TEST_P(ChangedUnevenDay, BaseUnitsReplaceOnlyUnitsThatConvert)
{
    const QString unit = QStringLiteral("盒");
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET Unit = ? WHERE CLCode = 'Y'"), {unit}));
    const struct {
        double factor;
        const char* shown;
        double closing;
    } cases[] = {{1, nullptr, 4}, {6, "箱底", 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM Sys_UnitTran WHERE Name = ?"), {unit}));
        ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_UnitTran (Name, BaseUnit, XS) VALUES (?, '箱底', ?)"),
                                  {unit, c.factor}));
        auto r = reports::RunAnalysis(acc(), march(76));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(cellText(*r.rs, "CLCode", "Y", "Unit"), c.shown ? QString::fromUtf8(c.shown) : unit);
        EXPECT_DOUBLE_EQ(cell(*r.rs, "CLCode", "Y", "SumQMAmount"), c.closing);
    }
}

// Rows of the report's own query without a partner name total as one.
TEST_P(UnevenDay, CurrencyTotalsGroupNamelessPartnersTogether)
{
    auto in = march(313);
    in.composed = {QStringLiteral("SELECT 'C1' AS CorpCode, NULL AS Customer, 'RMB' AS MoneyType, 1 AS SumAmount, 2 AS SumHK, "
                                  "0 AS SumCessP, 2 AS SumPrice UNION ALL SELECT 'C1', '', 'RMB', 1, 3, 0, 3")};
    auto r = reports::RunAnalysis(acc(), in);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.rs->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(r.rs->Number("SumPriceEx"), 5);
}

INSTANTIATE_TEST_SUITE_P(Backends, UnevenDay, testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ChangedUnevenDay, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
