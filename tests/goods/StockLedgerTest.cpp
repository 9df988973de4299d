// The stored stock recounted from the ledger, and stocktaking lines.
#include "goods/StockLedger.h"
#include "goods/StockTip.h"
#include "goods/clsMtl.h"
#include "platform/grid/Grid.h"
#include "security/Permission.h"
#include "tests/goods/GoodsEnv.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

class StockLedger : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // R1: 10 of G1 into W1, 4 of G2 into W2; I1: 3 of G1 out of W1; V1 (void): 50 of G1 into W1.
        Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) Values "
                            "(1, 'R1', 31, '2026-12-01', 0), (2, 'I1', 41, '2026-12-02', 0), (3, 'V1', 31, '2026-12-03', -1)"));
        Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                            "(1, 'R1', 'G1', 'W1', 10, 1, 0), (2, 'R1', 'G2', 'W2', 4, 1, 0), "
                            "(3, 'I1', 'G1', 'W1', 3, -1, 0), (4, 'V1', 'G1', 'W1', 50, 1, -1)"));
    }
    double Stored(const char* ck, const char* code)
    {
        return acc()
            .Scalar(QStringLiteral("Select Amount From JXC_CKCJB Where CKName=? And CLCode=?"),
                    {QString::fromLatin1(ck), QString::fromLatin1(code)})
            .toDouble();
    }
    int Rows() { return acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")).toInt(); }
};

// The stored stock of one goods in one warehouse comes back to the ledger:
// a wrong row is healed (its limits kept), a missing row is added under the
// name without blanks, a row without movements becomes 0; void bills count
// for nothing, and no row is made for a warehouse without a name.
TEST_P(StockLedger, RecountHealsTheStoredStockOfAGoodsInAWarehouse)
{
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, UpAmount) Values "
                        "('W1', 'G1', 99, 30), ('W3', 'G1', 5, 0)"));
    // A line of an older bill that names no warehouse.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(5, 'R1', 'G1', '', 2, 1, 0)"));
    struct Case {
        const char* ck;
        const char* storedAs;  // nullptr: no row
        const char* code;
        double stock;
        int rows;  // stock rows afterwards
    };
    for (const Case& c : {Case{"W1", "W1", "G1", 7, 2}, Case{" W2 ", "W2", "G2", 4, 3}, Case{"W3", "W3", "G1", 0, 3},
                          Case{"", nullptr, "G1", 2, 3}}) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QString::fromLatin1(c.ck), QString::fromLatin1(c.code)).toStdString());
        clsMtl m;
        m.Code = QString::fromLatin1(c.code);
        ASSERT_TRUE(RecalcMtlStockInCK(acc(), QString::fromLatin1(c.ck), m));
        EXPECT_DOUBLE_EQ(m.CurCkSumAmount, c.stock);
        if (c.storedAs) {
            EXPECT_DOUBLE_EQ(Stored(c.storedAs, c.code), c.stock);
        }
        EXPECT_EQ(Rows(), c.rows);
    }
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select UpAmount From JXC_CKCJB Where CKName='W1'")).toDouble(), 30);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where COALESCE(CKName, '') = ''")).toInt(), 0);
}

// A stock row that cannot be written fails the recount.
TEST_P(StockLedger, ARecountThatCannotStoreFails)
{
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('W1', 'G1', 99)"));
    // One row per warehouse: the row for G2 in W1 cannot be added.
    Exec(QStringLiteral("Create Unique Index ix_test_one_per_ck On JXC_CKCJB (CKName)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(5, 'R1', 'G2', 'W1', 1, 1, 0)"));
    clsMtl m;
    m.Code = QStringLiteral("G2");
    EXPECT_FALSE(RecalcMtlStockInCK(acc(), QStringLiteral("W1"), m));
    EXPECT_DOUBLE_EQ(Stored("W1", "G1"), 99);
}

// A stocktaking line: book stock without the bill, the count preset while 0,
// the difference; the stored stock is the whole ledger's, and no row is added.
TEST_P(StockLedger, StocktakingLinePresetsTheCountAndHealsTheStoredStock)
{
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('W1', 'G1', 99)"));
    struct Case {
        const char* code;
        double count;
        const char* except;
        double book, counted, diff;
    };
    for (const Case& c : {Case{"G1", 0, "", 7, 7, 0}, Case{"G1", 5, "", 7, 5, -2}, Case{"G1", 0, "I1", 10, 10, 0},
                          Case{"G2", 0, "", 0, 0, 0}}) {
        clsMtl m;
        m.Code = QString::fromLatin1(c.code);
        m.PDAmount = c.count;
        ASSERT_TRUE(UpdateCKKC(acc(), nullptr, QStringLiteral("W1"), m, 0, QString::fromLatin1(c.except)));
        EXPECT_DOUBLE_EQ(m.QMAmount, c.book) << c.code << c.except;
        EXPECT_DOUBLE_EQ(m.PDAmount, c.counted) << c.code << c.except;
        EXPECT_DOUBLE_EQ(m.Amount(), c.diff) << c.code << c.except;
        EXPECT_DOUBLE_EQ(Stored("W1", "G1"), 7) << c.code << c.except;
    }
    EXPECT_EQ(Rows(), 1);
}

// Every line of a stock-take grid takes its book stock on the bill's day;
// the rows show book stock, count and difference.
TEST_P(StockLedger, StocktakingGridShowsBookStockCountAndDifference)
{
    auto g = goodstest::KeyedGrid({QStringLiteral("CLCode"), QStringLiteral("QMAmount"), QStringLiteral("PDAmount"),
                                   QStringLiteral("Amount")},
                                  2);
    const auto line = [&g](int row, const char* code, double count) {
        auto m = std::make_shared<clsMtl>();
        m->Code = QString::fromLatin1(code);
        m->PDAmount = count;
        g->SetRowObject(row, m);
        return m;
    };
    const auto g1 = line(1, "G1", 8);
    const auto g2 = line(2, "G2", 0);
    // The first of December: 10 in, the issue of the second not yet.
    ASSERT_TRUE(UpdateCKKCAll(acc(), *g, QStringLiteral("W1"), QString(), QStringLiteral("2026-12-01")));
    EXPECT_EQ(goodstest::Cell(*g, 1, QStringLiteral("QMAmount")), QStringLiteral("10"));
    EXPECT_EQ(goodstest::Cell(*g, 1, QStringLiteral("PDAmount")), QStringLiteral("8"));
    EXPECT_EQ(goodstest::Cell(*g, 1, QStringLiteral("Amount")), QStringLiteral("-2"));
    EXPECT_DOUBLE_EQ(g1->Amount(), -2);
    EXPECT_EQ(goodstest::Cell(*g, 2, QStringLiteral("QMAmount")), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(g2->Amount(), 0);
    // Without a day every bill counts.
    ASSERT_TRUE(UpdateCKKCAll(acc(), *g, QStringLiteral("W1"), QString()));
    EXPECT_EQ(goodstest::Cell(*g, 1, QStringLiteral("QMAmount")), QStringLiteral("7"));
    EXPECT_EQ(goodstest::Cell(*g, 1, QStringLiteral("Amount")), QStringLiteral("1"));
}

// The stored stock read in a statement of the caller's (on the server)
// gives what its own read gives: every warehouse's stock, fractions kept,
// and the limits; goods without a stored row have none.
TEST_P(StockLedger, TheStockReadWithAnotherStatementIsTheStockReadAlone)
{
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, UpAmount, DownAmount) Values "
                        "('W1', 'G1', 7.125, 30, 2), ('W2', 'G1', 0.1, 0, 0), ('W2', 'G2', 4, 8, 1.5)"));
    const QStringList codes{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G9")};
    StockPosting alone;
    ASSERT_TRUE(alone.Begin(acc(), QString()) && alone.Preload(codes));
    StockPosting with;
    ASSERT_TRUE(with.Begin(acc(), QString()));
    const auto [column, params] = with.PreloadColumn(codes);
    if (!acc().isServer()) {
        EXPECT_TRUE(column.isEmpty());
        return;
    }
    ASSERT_FALSE(column.isEmpty());
    auto rs = acc().OpenRecordset(QStringLiteral("Select 1, ") + column, params);
    ASSERT_TRUE(rs && rs->RecordCount() == 1) << acc().LastErrorText().toStdString();
    ASSERT_TRUE(with.PreloadFrom(codes, rs->Value(1)));
    EXPECT_TRUE(with.PreloadColumn(codes).first.isEmpty());
    for (const char* ck : {"W1", "W2", "W3"}) {
        for (const char* code : {"G1", "G2", "G9"}) {
            SCOPED_TRACE(std::string(ck) + " " + code);
            double stockA = -1, stockB = -2, upA = -1, upB = -2, downA = -1, downB = -2;
            ASSERT_TRUE(alone.OtherStock(QLatin1String(ck), QLatin1String(code), stockA));
            ASSERT_TRUE(with.OtherStock(QLatin1String(ck), QLatin1String(code), stockB));
            EXPECT_EQ(stockA, stockB);
            ASSERT_TRUE(alone.Limits(QLatin1String(ck), QLatin1String(code), upA, downA));
            ASSERT_TRUE(with.Limits(QLatin1String(ck), QLatin1String(code), upB, downB));
            EXPECT_EQ(upA, upB);
            EXPECT_EQ(downA, downB);
        }
    }
    double g1 = 0;
    ASSERT_TRUE(with.OtherStockAll(QStringLiteral("G1"), g1));
    EXPECT_DOUBLE_EQ(g1, 7.225);
    // A read that is not the stock's list fails.
    StockPosting bad;
    ASSERT_TRUE(bad.Begin(acc(), QString()));
    EXPECT_FALSE(bad.PreloadFrom(codes, QStringLiteral("not a list")));
}

// The stock tip: one line per listed warehouse with stock, in the
// warehouses' order; kept in the line until refreshed; per batch in mode 1.
TEST_P(StockLedger, StockTipListsEveryWarehouseWithStock)
{
    Exec(QStringLiteral("Delete From JXC_CK"));
    Exec(QStringLiteral("Insert Into JXC_CK (ID, Code, Name, OrderNo) Values (1, '01', 'W2', 1), (2, '02', 'W1', 2), "
                        "(3, '03', 'W3', 3)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('W1', 'G1', 7), ('W2', 'G1', 2.5), "
                        "('W3', 'G1', 0), ('W9', 'G1', 5)"));
    ASSERT_TRUE(goods::LoadCKList(acc()));
    clsMtl m;
    m.Code = QStringLiteral("G1");
    m.Name = QStringLiteral("镜架");
    const QString tip = QStringLiteral("G1|镜架\r\n仓库:W2|当前库存：2.5\r\n仓库:W1|当前库存：7\r\n");
    EXPECT_EQ(goods::GetMtlStockTip(acc(), m, false), tip);
    Exec(QStringLiteral("Update JXC_CKCJB Set Amount=0 Where CKName='W2'"));
    EXPECT_EQ(goods::GetMtlStockTip(acc(), m, false), tip);
    EXPECT_EQ(goods::GetCKAmountInfo(acc(), m, true, 0), QStringLiteral("G1|镜架\r\n仓库:W1|当前库存：7\r\n"));
    Exec(QStringLiteral("Insert Into JXC_CKCJBPH (ID, CKName, CLCode, PiHao, Amount) Values (1, 'W1', 'G1', 'P01', 3)"));
    EXPECT_EQ(goods::GetCKAmountInfo(acc(), m, false, 1), QStringLiteral("G1|镜架\r\n仓库:W1|批号:P01|当前库存：3\r\n"));
    EXPECT_EQ(goods::GetMtlStockTip(acc(), m, false), m.CKPHAmountInfo);
    clsMtl none;
    none.Code = QStringLiteral("G2");
    none.Name = QStringLiteral("镜片");
    EXPECT_EQ(goods::GetMtlStockTip(acc(), none, false), QStringLiteral("G2|镜片\r\n"));

    // A user limited to W2 sees W2's stock only.
    const std::optional<QStringList> before = gUserStoreList;
    gUserStoreList = {QStringLiteral("W2")};
    Exec(QStringLiteral("Update JXC_CKCJB Set Amount=4 Where CKName='W2'"));
    EXPECT_EQ(goods::GetCKAmountInfo(acc(), m, true, 0), QStringLiteral("G1|镜架\r\n仓库:W2|当前库存：4\r\n"));
    gUserStoreList = before;
}

INSTANTIATE_TEST_SUITE_P(Backends, StockLedger, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
