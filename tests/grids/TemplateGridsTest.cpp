// Grid types of the edition's configuration, set up from their definitions
// and filled from an account set made from the template.
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "grids/GridComboLists.h"
#include "grids/GridLoad.h"
#include "grids/GridSearchOrder.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "startup/ParmSet.h"
#include "tests/grids/GridDb.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

using namespace testgrids;

namespace {

// Each test runs once per back end against databases freshly made from the templates. SetUp opens
// the two global connections, sets the edition and user, and fills the definition cache and the
// combo lists. The tests then put rows into the account set, let InitGrid shape a grid from its
// cached definition, load the rows and compare captions, formats and totals. The grid routines
// work through globals, so the connections and the edition must be in place before the cache is
// filled.
class TemplateGrids : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // A skipped or failed SetUp still leads to TearDown, which therefore has to cope with
        // connections that were never opened.
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.Enter());
        QString error;
        // The program keeps its system database in a file on either back end.
        ASSERT_TRUE(testenv::MakeFromTemplate(system, db::Kind::File, data::TemplateKind::System, &error)) << error.toStdString();
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        gDbSys = system->openAnother();
        gDbAdo = account->openAnother();
        // These two choose whose grid types InitGridDispFromDB takes into the cache, so they are
        // set before it runs.
        gSoftID = 60;
        gStrGridListIndex = QStringLiteral("60");
        gUserID = 1;
        ResetProgramState();
        InitGridDispFromDB();
        ASSERT_TRUE(InitSysComboList(*gDbAdo, 13));  // as the opening of an account set
    }
    void TearDown() override
    {
        ResetProgramState();
        // The connections are closed here, while the databases they were opened from still exist;
        // those are fixture members and go only after TearDown.
        gDbSys.reset();
        gDbAdo.reset();
        gProgramPath.clear();
    }
    // Captions of the shown columns from left to right. It reads row 0 as the header and leaves
    // out column 0, so it suits a page grid but not a sum strip.
    QStringList Visible(const grid::Grid& g)
    {
        QStringList out;
        for (int c = 1; c < g.Cols(); ++c)
            if (!g.ColHidden(c))
                out << g.TextMatrix(0, c);
        return out;
    }

    // Members are destroyed in reverse order, so both databases go before the program folder.
    testenv::ProgramFolder programDir;
    std::unique_ptr<testdb::Fresh> system;
    std::unique_ptr<testdb::Fresh> account;
};

TEST_P(TemplateGrids, SalesLinesWithListsAndTheirSumStrip)
{
    // Amounts 1, 2 and 3 and sums 90, 180 and 270 give the totals 6 and 540 expected below.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(gDbAdo->Execute(
            QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, Unit, Amount, OriginPrice, "
                           "Agio, Price, SumP, CostPrice) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {i, "XS-001", i, QStringLiteral("G%1").arg(i), QStringLiteral("镜架%1").arg(i), "副", i, 100, 0.9, 90,
             90 * i, 40}));
    // The right is taken away before InitGrid, so both grids are set up for a user without it.
    testgrids::Deny(kCostRightCommand, 6);
    grid::Grid page;
    grid::Grid sum;
    InitGrid(page, 9, true, 1411);
    InitGrid(sum, 9, false, 1411);
    // The strip is a single row without a header, which is why its totals are read from row 0, the
    // row that holds the captions in the page.
    sum.SetRows(1);
    sum.SetFixedRows(0);
    InitGridComboList(page, 9, true);

    // Without the cost right neither cost nor the gain computed from it shows.
    EXPECT_EQ(Visible(page), (QStringList{"商品编号", "商品名称", "型号规格", "颜色", "单位", "数量", "零售价", "折扣",
                                          "实售价", "金额", "优惠金额", "积分", "备注", "条码"}));
    const int amount = page.ColIndex("Amount");
    EXPECT_EQ(page.ColWidth(page.ColIndex("CLName")), 2200);
    EXPECT_EQ(page.ColFormat(page.ColIndex("SumP")), "#,##0.00");
    EXPECT_EQ(page.ColAlignment(amount), grid::Align::RightCenter);
    // The list is one string with bars between its entries. Only its two ends are checked: the
    // unit 副 at the front and the edit entry at the back.
    EXPECT_EQ(page.ColComboList(page.ColIndex("Unit")).left(4), "||副|");
    EXPECT_TRUE(page.ColComboList(page.ColIndex("Unit")).endsWith("|      编辑...|"));
    EXPECT_TRUE(page.ColComboList(page.ColIndex("CLCode")).isEmpty());

    ASSERT_TRUE(LoadGridBySQL(page, *gDbAdo, QStringLiteral("SELECT * FROM JXC_IOCKCJB WHERE BillCode = ? ORDER BY OrderNo"),
                              true, 0, true, {QStringLiteral("XS-001")}));
    // One header row and three bill lines.
    ASSERT_EQ(page.Rows(), 4);
    EXPECT_EQ(page.DisplayText(3, page.ColIndex("SumP")), "270.00");
    // The totals are computed from the rows now in the page, so this comes after loading. Both
    // grids come from type 9, so a column index of the page also fits the strip.
    UpdateSumGrid(page, sum);
    EXPECT_EQ(sum.TextMatrix(0, page.ColIndex("CLCode")), kTotalCaption);
    EXPECT_EQ(sum.TextMatrix(0, amount), "6");
    EXPECT_EQ(sum.TextMatrix(0, page.ColIndex("SumP")), "540");
    // All three lines have a price of 90, yet no 270 appears: adding up unit prices would mean
    // nothing.
    EXPECT_EQ(sum.TextMatrix(0, page.ColIndex("Price")), "0");
    EXPECT_TRUE(sum.ColHidden(sum.ColIndex("SumCost")));

    // Storing the widths must not bring a column back that the missing right has hidden.
    SaveGridColWidth(&page, 9);
    EXPECT_TRUE(page.ColHidden(page.ColIndex("CostPrice")));
}

// Every line grid of the bills totals its number columns in the sum strip;
// under the unit prices and the discount it shows 0.
TEST_P(TemplateGrids, LineGridSumStripsShowZeroUnderUnitPrices)
{
    // Counts the unit price columns met, so that the test cannot pass without having checked one.
    int prices = 0;
    for (int type : {5, 6, 9, 19, 20, 28}) {
        grid::Grid page;
        grid::Grid sum;
        InitGrid(page, type, true, 0);
        InitGrid(sum, type, false, 0);
        sum.SetRows(1);
        sum.SetFixedRows(0);
        // Two body rows with 2 in each number cell, so a totalled column must show 4.
        page.SetRows(page.FixedRows() + 2);
        // The column that carries the total caption gets text instead of a number.
        for (int r = page.FixedRows(); r < page.Rows(); ++r)
            for (int c = page.FixedCols(); c < page.Cols(); ++c)
                page.SetTextMatrix(r, c, c == SumCaptionCol(page) ? QStringLiteral("G") : QStringLiteral("2"));
        UpdateSumGrid(page, sum);
        for (int c = page.FixedCols(); c < page.Cols(); ++c) {
            const int dataType = page.ColDataType(c);
            // Only data types 3 and 5 are checked as numbers. The caption column holds words in
            // the strip, and ID is a number that is not checked here.
            if ((dataType != 3 && dataType != 5) || c == SumCaptionCol(page) || page.ColKey(c) == QLatin1String("ID"))
                continue;
            // Lower case makes the comparison independent of how a definition spells the key.
            const QString key = page.ColKey(c).toLower();
            const bool unitPrice = QStringList{QStringLiteral("price"), QStringLiteral("agio"), QStringLiteral("cjprice"),
                                               QStringLiteral("originprice")}
                                       .contains(key);
            prices += unitPrice ? 1 : 0;
            EXPECT_EQ(sum.TextMatrix(0, c), unitPrice ? QStringLiteral("0") : QStringLiteral("4"))
                << type << " " << key.toStdString();
        }
    }
    EXPECT_GT(prices, 0);
}

TEST_P(TemplateGrids, AmountsAndQuantitiesShowTheOptionsDecimals)
{
    // The values have more decimals than are shown, so rounding becomes visible.
    ASSERT_TRUE(gDbAdo->Execute(
        QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Amount, OriginPrice, Price, SumP) "
                       "VALUES (1, 'XS-001', 1, 'G1', 2.6, 10.126, 10.126, 26.3276)")));
    gDicParm.insert(QStringLiteral("MoneyLen"), QStringLiteral("3"));
    gDicParm.insert(QStringLiteral("AmountLen"), QStringLiteral("0"));
    // Put back whatever way the test ends.
    const auto restore = qScopeGuard([moneyLen = gMoneyLen, amountLen = gAmountLen] {
        gMoneyLen = moneyLen;
        gAmountLen = amountLen;
    });
    // Set before InitGrid, because that is where the columns get their formats.
    gMoneyLen = 3;
    gAmountLen = 0;
    grid::Grid page;
    InitGrid(page, 9, true, 1411);
    ASSERT_TRUE(LoadGridBySQL(page, *gDbAdo, QStringLiteral("SELECT * FROM JXC_IOCKCJB"), true, 0, true));
    // With three money decimals 26.3276 shows as 26.328, and with none for quantities 2.6 shows as
    // 3. Unit prices do not follow the option: 10.126 stays at two decimals, 10.13.
    const struct {
        const char* key;
        const char* shown;
    } cases[] = {{"SumP", "26.328"}, {"Amount", "3"}, {"Price", "10.13"}, {"OriginPrice", "10.13"}};
    for (const auto& c : cases)
        EXPECT_EQ(page.DisplayText(1, page.ColIndex(QString::fromLatin1(c.key))), QString::fromLatin1(c.shown)) << c.key;
    // A report's amounts and quantities follow them too.
    grid::Grid report;
    InitGrid(report, 73, true);
    EXPECT_EQ(report.ColFormat(report.ColIndex("QMSumPrice")), "#,##0.000");
    EXPECT_EQ(report.ColFormat(report.ColIndex("QMAmount")), "0");
}

TEST_P(TemplateGrids, CustomerListInItsSearchOrderWithATotal)
{
    // C002 goes in first, so only a working sort can put C001 on the first line.
    const QVariantList rows[] = {{2, "C002", "明亮眼镜", 1200.5, "2026-03-02"}, {1, "C001", "视力中心", 300, "2026-01-15"}};
    for (const QVariantList& r : rows)
        ASSERT_TRUE(gDbAdo->Execute(
            QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name, TotalJE, LastRelDate) VALUES (?,?,?,?,?)"), r));
    grid::Grid g;
    InitGrid(g, 3001, true, 1102);
    EXPECT_TRUE(g.ColHidden(g.ColIndex("ID")));
    EXPECT_EQ(g.TextMatrix(0, g.ColIndex("TotalJE")), "销售总额");
    // The clause starts with a space and can be appended to a statement as it is.
    const QString order = GetSearchSqlString(3001);
    EXPECT_EQ(order, " Order By Code");
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("SELECT * FROM Pub_Customer") + order);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(LoadGridByRsSum(g, *rs, false, true, true, 0));
    // A header, two customers and the total row.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, g.ColIndex("Code")), "C001");
    EXPECT_EQ(g.DisplayText(2, g.ColIndex("TotalJE")), "1,200.50");
    EXPECT_EQ(g.DisplayText(1, g.ColIndex("LastRelDate")), "2026-01-15");
    EXPECT_EQ(g.TextMatrix(3, g.ColIndex("Code")), kTotalCaption);  // the first visible column
    // 1200.5 + 300. TextMatrix gives the bare value, while DisplayText above applies the column's
    // format.
    EXPECT_EQ(g.TextMatrix(3, g.ColIndex("TotalJE")), "1500.5");
}

TEST_P(TemplateGrids, SalesByClerkWithSubtotals)
{
    const QVariantList rows[] = {{1, "X1", "王", "G1", 1, 90}, {2, "X2", "王", "G2", 2, 180}, {3, "X3", "李", "G1", 1, 95}};
    for (const QVariantList& r : rows)
        ASSERT_TRUE(gDbAdo->Execute(
            QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, EmpMan, CLCode, Amount, SumP) VALUES (?,?,?,?,?,?)"), r));
    grid::Grid g;
    InitGrid(g, 305);
    // Ordering by ID keeps the two lines of 王 next to each other, ahead of the one of 李.
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("SELECT EmpMan, BillCode AS Code, CLCode, Amount, SumP FROM JXC_IOCKCJB ORDER BY ID"));
    ASSERT_TRUE(rs);
    EXPECT_TRUE(LoadGridByRsSum(g, *rs, true, true, true, 1));
    const int sumP = g.ColIndex("SumP");
    QStringList firstCol, sums;
    for (int r = 1; r < g.Rows(); ++r) {
        firstCol << g.TextMatrix(r, 1);
        sums << g.TextMatrix(r, sumP);
    }
    // A subtotal follows the last line of each clerk, and the grand total closes the grid.
    EXPECT_EQ(firstCol, (QStringList{"王", "王", kSubtotalCaption, "李", kSubtotalCaption, kTotalCaption}));
    // 90 + 180 = 270 for 王 and 95 for 李. The total is 270 + 95 = 365, so subtotal rows are not
    // added in a second time.
    EXPECT_EQ(sums, (QStringList{"90", "180", "270", "95", "95", "365"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, TemplateGrids, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
