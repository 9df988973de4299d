/*
 * Checks the goods lookups, barcode stock sums, goods writing and grid loading against a real
 * account database. The fixture seeds three rows in Pub_CJB, and the tests add stock or goods rows
 * of their own before calling the goods functions and comparing lines, sums, IDs or grid cells.
 * The expected values depend on that seed, such as 4 for the next free ID. Price level and
 * progress callback are globals, so the code that changes them also puts them back.
 */
#include "goods/MtlGrid.h"
#include "goods/MtlLookup.h"
#include "goods/MtlWrite.h"

#include "lists/UnitMoney.h"
#include "platform/grid/Grid.h"
#include "startup/MachineSettings.h"
#include "tests/goods/GoodsEnv.h"
#include "tests/support/ProgressLog.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace {

class GoodsLookup : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so it has to be asked
        // for here before any statement is run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each price column of A1 holds its own number, so a result shows which column was read:
        // 60 is the cost, 100 the sale price, 90 level 1 and 0 level 2.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Price1, Price2, AgioFlag,"
                            " MoneyType, BarCode) Values (1, 'A1', '镜架', 60, 100, 90, 0, 1, '美元', '690001')"));
        // A10 starts with A1, so a lookup that compared only the beginning of a code would mix the
        // two up. AgioFlag stays unset and is expected to read as 0.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice) Values (2, 'A10', '镜片', 5, 9)"));
        // The doubled quote is SQL escaping; the stored code is Q'1.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (3, 'Q''1', '引号')"));
        savedLevel = gDftPriceType;
    }
    void TearDown() override
    {
        gDftPriceType = savedLevel;
        AccountSet::TearDown();
    }
    int savedLevel = 0;
};

// Pricing by business type and price level: a sale takes the level's price
// as list price (no fall-back to the sale price), anything else the cost price.
TEST_P(GoodsLookup, PricesByBusinessTypeAndPriceLevel)
{
    // Level 2 is the telling case: its price is 0, and a sale must give 0 and not 100. Levels 0
    // and 3 both give the sale price 100.
    const struct {
        int business, level;
        double origin, sale;
    } cases[] = {
        {2, 0, 100, 100}, {2, 1, 90, 90}, {2, 2, 0, 0}, {2, 3, 100, 100}, {1, 1, 60, 100}, {0, 0, 60, 100},
    };
    for (const auto& c : cases) {
        gDftPriceType = c.level;
        const auto m = goods::GetMtlFromDBByCode(QStringLiteral("A1"), c.business);
        // A code that is not found gives a line with an empty Code, so this stops the test before
        // prices of an empty line are compared.
        ASSERT_EQ(m->Code, QStringLiteral("A1"));
        EXPECT_DOUBLE_EQ(m->OriginPrice(), c.origin) << c.business << "/" << c.level;
        // The deal price equals the list price although A1 has AgioFlag 1: the lookup itself takes
        // nothing off.
        EXPECT_DOUBLE_EQ(m->CJPrice(), c.origin);
        EXPECT_DOUBLE_EQ(m->SalePrice, c.sale);
        EXPECT_EQ(m->MoneyType, gDftMoneyType);
    }
}

TEST_P(GoodsLookup, CodesCompareWholeAndQuotesAreJustText)
{
    EXPECT_TRUE(goods::IsExistMtlCode(QStringLiteral("A1")));
    EXPECT_FALSE(goods::IsExistMtlCode(QStringLiteral("A")));
    EXPECT_TRUE(goods::IsExistMtlCode(QStringLiteral("Q'1")));
    EXPECT_EQ(goods::GetMtlFromDBByCode(QStringLiteral("A1"), 2)->Name, QStringLiteral("镜架"));
    EXPECT_EQ(goods::GetMtlFromDBByCode(QStringLiteral("A10"), 2)->Name, QStringLiteral("镜片"));
    EXPECT_EQ(goods::GetMtlAgioFlag(QStringLiteral("A1")), 1);
    EXPECT_EQ(goods::GetMtlAgioFlag(QStringLiteral("A10")), 0);
    // An unknown code gives the same 0 as goods without the flag, so the result does not tell the
    // two apart.
    EXPECT_EQ(goods::GetMtlAgioFlag(QStringLiteral("none")), 0);

    // A miss still returns an object to dereference; callers recognise it by the empty Code. The
    // default currency is filled in for found goods only.
    const auto missing = goods::GetMtlFromDBByCode(QStringLiteral("none"), 2);
    EXPECT_TRUE(missing->Code.isEmpty());
    EXPECT_TRUE(missing->MoneyType.isEmpty());
    // A field that is no plain name finds nothing.
    EXPECT_TRUE(goods::GetMtlFromDBByCode(QStringLiteral("A1"), 2, QStringLiteral("Code='A1' Or 1")).get()->Code.isEmpty());
    // The table name is held to the same rule as the field: one semicolon too many and nothing is
    // found.
    EXPECT_TRUE(goods::GetMtlFromDBByField(QStringLiteral("A1"), QStringLiteral("Pub_CJB;"), QStringLiteral("Code"))
                    ->Code.isEmpty());

    const auto byBar = goods::GetMtlFromDBByBarCode(QStringLiteral("690001"), QStringLiteral("Pub_CJB"));
    EXPECT_EQ(byBar->Code, QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(byBar->SalePrice, 100.0);
    EXPECT_EQ(byBar->MoneyType, gDftMoneyType);
}

TEST_P(GoodsLookup, StockSumsByBarcodeAndAntiCodes)
{
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CLName, BarCode, Amount, IOType, CusText1)"
                        " Values (1, 'B1', 'A1', '镜架', 'S1', 5, 1, 'T1')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, BarCode, Amount, IOType)"
                        " Values (2, 'B2', 'A1', 'S1', 2, -1)"));
    // Amounts are signed by IOType: 5 * 1 + 2 * -1 = 3. The call below asks for direction 1 alone
    // and gets 5.
    EXPECT_DOUBLE_EQ(goods::GetSumAmountByBarCodeEx(QStringLiteral("S1"), QStringLiteral("JXC_IOCKCJB")), 3.0);
    EXPECT_DOUBLE_EQ(goods::GetSumAmountByBarCode(QStringLiteral("S1"), QStringLiteral("JXC_IOCKCJB"), 1), 5.0);
    EXPECT_DOUBLE_EQ(goods::GetSumAmountByBarCode(QStringLiteral("none"), QStringLiteral("JXC_IOCKCJB"), 1), 0.0);

    // X1 hangs on bill B1, whose line has IOType 1, and X2 on B2, whose line has IOType -1. Only
    // the first can be found.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, AntiCode, BarCode) Values ('B1', 'A1', 'X1', 'S1')"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, AntiCode, BarCode) Values ('B2', 'A1', 'X2', 'S1')"));
    // Both are outputs. Presetting the text shows that a miss leaves them untouched.
    QString bar = QStringLiteral("old");
    std::shared_ptr<clsMtl> line;
    EXPECT_TRUE(goods::GetMtlCodeByAntiCode(QStringLiteral("X2"), bar, line).isEmpty());  // only on a stock-out line
    EXPECT_EQ(bar, QStringLiteral("old"));
    EXPECT_FALSE(line);
    EXPECT_EQ(goods::GetMtlCodeByAntiCode(QStringLiteral("X1"), bar, line), QStringLiteral("A1"));
    EXPECT_EQ(bar, QStringLiteral("S1"));
    ASSERT_TRUE(line);
    // T1 stands only on the stock line of B1, so the returned line was filled from that row and
    // not from the goods record.
    EXPECT_EQ(line->CusText1, QStringLiteral("T1"));
}

// Writing goods records: a new code gets the next ID, an existing code keeps
// its row's ID whatever ID the line carries.
TEST_P(GoodsLookup, WritingGoodsRecordsNeverMovesIds)
{
    clsMtl fresh;
    fresh.Code = QStringLiteral("N1");
    fresh.Name = QStringLiteral("新品");
    fresh.SalePrice = 20;
    ASSERT_TRUE(goods::AddEditMtl(fresh));
    // The highest seeded ID is 3. The new ID is also written back into the caller's object.
    EXPECT_EQ(fresh.ID, 4);

    clsMtl edit;
    edit.ID = 99;  // e.g. a bill line's own ID
    edit.Code = QStringLiteral("A1");
    edit.Name = QStringLiteral("新名");
    ASSERT_TRUE(goods::AddEditMtl(edit));
    EXPECT_EQ(edit.ID, 1);
    auto rs = acc().OpenRecordset(QStringLiteral("Select ID, Name From Pub_CJB Where Code = 'A1'"));
    // A single row also proves that the existing code was updated and not inserted a second time.
    ASSERT_TRUE(rs && rs->RecordCount() == 1);
    EXPECT_EQ(rs->Int(QStringLiteral("ID")), 1);
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("新名"));
    EXPECT_FALSE(acc().OpenRecordset(QStringLiteral("Select ID From Pub_CJB Where ID = 99"))->RecordCount());
}

// The goods list fills from a query behind the progress bar: 12, 25 ... 100
// for eight goods; loaded rows are saved lines without totals, the first
// row current. A query that fails leaves the fixed rows only.
TEST_P(GoodsLookup, GoodsGridLoadsFromAQueryWithProgress)
{
    for (int id = 4; id <= 8; ++id)
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SalePrice) Values (?, ?, '片', 9)"),
             {id, QStringLiteral("B%1").arg(id)});
    auto g = goodstest::KeyedGrid({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("SumP")}, 0);
    QList<int> values;
    testenv::ProgressLog progress;
    // The callback holds a reference to the local list, so the old one is put back before any
    // check can leave the test.
    const auto keepValue = startup::services().progressValue;
    startup::services().progressValue = [&values](int v) { values << v; };
    const bool loaded = goods::LoadMtlRsToGrid(*g, acc(), QStringLiteral("Select * From v_PubCJB Order By ID"));
    // This load runs on the grid just filled, so it also shows that a failure removes the rows of
    // the load before.
    const bool failed = goods::LoadMtlRsToGrid(*g, acc(), QStringLiteral("Select * From No_Such_Goods"));
    startup::services().progressValue = keepValue;
    EXPECT_TRUE(loaded);
    // Eight rows make steps of 12.5, and halves go to the even number: 12.5 gives 12, 37.5 gives
    // 38, 62.5 gives 62 and 87.5 gives 88. The failed query adds no value.
    EXPECT_EQ(values, (QList<int>{12, 25, 38, 50, 62, 75, 88, 100}));
    // The second pair belongs to the failed query: the progress text is taken down after a failure
    // too.
    EXPECT_EQ(progress.shown, (QStringList{QStringLiteral("正在加载分部分项数据到网格"), QStringLiteral("off"),
                                           QStringLiteral("正在加载分部分项数据到网格"), QStringLiteral("off")}));
    EXPECT_FALSE(failed);
    EXPECT_EQ(g->Rows(), g->FixedRows());

    ASSERT_TRUE(goods::LoadMtlRsToGrid(*g, acc(), QStringLiteral("Select * From v_PubCJB Order By ID")));
    // One fixed row and eight goods.
    ASSERT_EQ(g->Rows(), 9);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->TextMatrix(8, 0), QStringLiteral("8"));
    EXPECT_EQ(goodstest::Cell(*g, 1, QStringLiteral("Code")), QStringLiteral("A1"));
    EXPECT_TRUE(goodstest::Cell(*g, 1, QStringLiteral("SumP")).isEmpty());
    EXPECT_TRUE(goods::RowMtl(*g, 1)->IsSaved);
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsLookup, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
