/*
 * Checks how goods lines pass between clsMtl objects and the keyed rows of a grid. UpdateMtlToGrid
 * writes a line and ties it to its row, UpdateTailGridByRow works the row's figures out again from
 * that tied line, and UpdateGridRowToMtl reads edited cells back into a line. The grids are built
 * in memory without an account; the tests that read the error log get a throwaway program folder.
 * The default locale and gMoneyLen are shared by the whole process, so tests that change them put
 * them back.
 */
#include "goods/MtlGrid.h"

#include "foundation/NumberText.h"
#include "startup/ParmSet.h"
#include "tests/goods/GoodsEnv.h"

#include <QLatin1Char>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using goodstest::Cell;
using goodstest::KeyedGrid;
using goodstest::SetCell;

const QStringList kLineKeys{"Code", "Name", "Unit", "FZUnit", "Amount", "OriginPrice", "Agio", "CJPrice", "Cess",
                            "Price", "CostPrice", "SalePrice", "SumP", "SumYH", "SumCess", "UBAmount", "UAmount1",
                            "UAmount2", "Remark", "JF"};

// The units text means 12 to a pack and 144 to a box, and cess is a percentage: 25 turns a deal
// price of 100 into a Price of 125. CostPrice has decimals because the locale check looks for a
// comma in its cell.
std::shared_ptr<clsMtl> sampleLine(double origin, double agio, double cess, double amount)
{
    auto m = std::make_shared<clsMtl>();
    m->Code = QStringLiteral("A1");
    m->Name = QStringLiteral("镜架");
    m->Unit = QStringLiteral("个");
    m->SetFZUnit(QStringLiteral("个=12=144"));
    m->Cess = cess;
    m->SetOriginPrice(origin);
    m->SetAgio(agio);
    m->SetAmount(amount);
    m->CostPrice = 7.25;
    m->SalePrice = 12.5;
    m->Remark = QStringLiteral("备注");
    m->JF = 0.5;
    return m;
}

struct RoundTrip {
    const char* name;
    double origin, agio, cess, amount;
    bool commaLocale;
};

class GridRoundTrip : public ::testing::TestWithParam<RoundTrip> {
protected:
    // Runs after a failed assertion too, so the German locale does not leak into later tests.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// A line written into a row with totals and read back, unedited, into a new
// line keeps every price, the quantity and the texts; the sale price is the
// price shown under "Price".
TEST_P(GridRoundTrip, UneditedRowReadsBackTheSameLine)
{
    const RoundTrip c = GetParam();
    if (c.commaLocale)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto g = KeyedGrid(kLineKeys);
    const auto line = sampleLine(c.origin, c.agio, c.cess, c.amount);
    ASSERT_TRUE(goods::UpdateMtlToGrid(*g, line, 1, true));

    clsMtl back;
    back.SetFZUnit(line->FZUnit());
    goods::UpdateGridRowToMtl(*g, 1, back);
    EXPECT_EQ(back.Code, line->Code);
    EXPECT_EQ(back.Name, line->Name);
    EXPECT_EQ(back.Unit, line->Unit);
    EXPECT_EQ(back.Remark, line->Remark);
    EXPECT_DOUBLE_EQ(back.Amount(), line->Amount());
    EXPECT_NEAR(back.OriginPrice(), line->OriginPrice(), 1e-9);
    EXPECT_NEAR(back.Agio(), line->Agio(), 1e-9);
    EXPECT_NEAR(back.CJPrice(), line->CJPrice(), 1e-9);
    EXPECT_NEAR(back.Price(), line->Price(), 1e-9);
    EXPECT_DOUBLE_EQ(back.Cess, line->Cess);
    EXPECT_DOUBLE_EQ(back.CostPrice, line->CostPrice);
    // The sale price does not come back as 12.5: with list price 100, discount 0.9 and 13 percent
    // tax the cell shows 90 × 1.13 = 101.7, and the line takes that.
    EXPECT_DOUBLE_EQ(back.SalePrice, Cell(*g, 1, QStringLiteral("Price")).toDouble());
    EXPECT_DOUBLE_EQ(back.JF, line->JF);
    EXPECT_EQ(back.OrderNo, 1);

    // Read back into the row's own line: nothing moves.
    const double deal = line->CJPrice();
    const double agio = line->Agio();
    goods::UpdateGridRowToMtl(*g, 1, *line);
    EXPECT_DOUBLE_EQ(line->CJPrice(), deal);
    EXPECT_DOUBLE_EQ(line->Agio(), agio);
    EXPECT_DOUBLE_EQ(line->SalePrice, Cell(*g, 1, QStringLiteral("Price")).toDouble());
    // Cells are written with "." whatever the locale.
    EXPECT_FALSE(Cell(*g, 1, QStringLiteral("CostPrice")).contains(QLatin1Char(',')));
}

// The last case has a list price of 0, where no discount can be worked out by dividing the deal
// price by it.
INSTANTIATE_TEST_SUITE_P(Goods, GridRoundTrip,
                         ::testing::Values(RoundTrip{"plain", 100, 1, 0, 3, false},
                                           RoundTrip{"discount_and_tax", 100, 0.9, 13, 2.5, false},
                                           RoundTrip{"third_price", 10.0 / 3, 0.85, 17, 7, false},
                                           RoundTrip{"comma_locale", 99.95, 0.8, 13, 1.5, true},
                                           RoundTrip{"no_list_price", 0, 1, 6, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PriceEdit {
    const char* name;
    std::vector<std::pair<const char*, const char*>> cells;  // typed into the row
    double origin, agio, deal;
};

class GridPriceEdit : public ::testing::TestWithParam<PriceEdit> {};

// Typed price cells go back through the setters; the deal price wins over a
// discount typed with it. "Price" sets the sale price and, where it was
// changed, the tax-inclusive price the deal price follows.
TEST_P(GridPriceEdit, TypedPricesReachTheLine)
{
    const PriceEdit c = GetParam();
    auto g = KeyedGrid(kLineKeys);
    // Before the edit, list and deal price are 100 and Price, with 25 percent tax, is 125.
    auto line = sampleLine(100, 1, 25, 1);
    goods::UpdateMtlToGrid(*g, line, 1, true);
    for (const auto& [key, text] : c.cells)
        SetCell(*g, 1, QString::fromLatin1(key), QString::fromLatin1(text));
    goods::UpdateGridRowToMtl(*g, 1, *line);
    EXPECT_NEAR(line->OriginPrice(), c.origin, 1e-9);
    EXPECT_NEAR(line->Agio(), c.agio, 1e-9);
    EXPECT_NEAR(line->CJPrice(), c.deal, 1e-9);
    EXPECT_DOUBLE_EQ(line->SalePrice, Cell(*g, 1, QStringLiteral("Price")).toDouble());
}

// A grid without "Price" leaves the sale price as it was.
TEST(GoodsGrid, AGridWithoutPriceKeepsTheSalePrice)
{
    auto g = KeyedGrid({"Code", "Amount", "CJPrice"});
    clsMtl line;
    line.SalePrice = 12.5;
    SetCell(*g, 1, QStringLiteral("Code"), QStringLiteral("G1"));
    SetCell(*g, 1, QStringLiteral("CJPrice"), QStringLiteral("11.7"));
    goods::UpdateGridRowToMtl(*g, 1, line);
    EXPECT_DOUBLE_EQ(line.SalePrice, 12.5);
    EXPECT_DOUBLE_EQ(line.CJPrice(), 11.7);
}

// A typed Price of 150 gives the deal price 150 / 1.25 = 120 and so the discount 120 / 100 = 1.2.
// A deal price of 70 beats the typed discount 0.9 and makes it 0.7. A new list price keeps the
// discount, while a deal price of 0 also clears the list price and sets the discount back to 1.
INSTANTIATE_TEST_SUITE_P(
    Goods, GridPriceEdit,
    ::testing::Values(PriceEdit{"discount", {{"Agio", "0.9"}}, 100, 0.9, 90},
                      PriceEdit{"list_price", {{"OriginPrice", "200"}}, 200, 1, 200},
                      PriceEdit{"deal_price", {{"CJPrice", "80"}}, 100, 0.8, 80},
                      PriceEdit{"deal_price_after_stale_discount", {{"Agio", "0.9"}, {"CJPrice", "70"}}, 100, 0.7, 70},
                      PriceEdit{"price_with_tax", {{"Price", "150"}}, 100, 1.2, 120},
                      PriceEdit{"deal_price_zero", {{"CJPrice", "0"}}, 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GoodsGrid, UnitSplitOfThreeHundredIsTwoBoxesOnePackNothingLoose)
{
    auto g = KeyedGrid(kLineKeys);
    struct Case {
        double amount, box, pack, loose;
    } cases[] = {{300, 2, 1, 0}, {288, 2, 0, 0}, {11, 0, 0, 11}, {155, 1, 0, 11}};
    // 300 is 2 × 144 + 12 with nothing loose; 155 is 144 + 11, too little for a pack. The cases
    // reuse row 1, so figures of the previous case must be overwritten, zeros included.
    for (const Case& c : cases) {
        auto line = sampleLine(10, 1, 0, c.amount);
        goods::UpdateMtlToGrid(*g, line, 1, true);
        EXPECT_EQ(Cell(*g, 1, "UAmount2"), GeneralNumberText(c.box)) << c.amount;
        EXPECT_EQ(Cell(*g, 1, "UAmount1"), GeneralNumberText(c.pack)) << c.amount;
        EXPECT_EQ(Cell(*g, 1, "UBAmount"), GeneralNumberText(c.loose)) << c.amount;
        EXPECT_DOUBLE_EQ(line->UAmount2() * 144 + line->UAmount1() * 12 + line->UBAmount(), c.amount);
    }
    // Without auxiliary units everything stays in the base part.
    auto plain = std::make_shared<clsMtl>();
    plain->SetAmount(37);
    goods::UpdateMtlToGrid(*g, plain, 1, true);
    EXPECT_EQ(Cell(*g, 1, "UBAmount"), QStringLiteral("37"));
}

TEST(GoodsGrid, TotalsRoundPriceToFourAndSumsToMoneyDecimals)
{
    auto g = KeyedGrid(kLineKeys);
    // The checks below are EXPECTs, which do not leave the test on failure, so the line that
    // restores this global is reached.
    const int saved = gMoneyLen;
    gMoneyLen = 2;
    auto line = sampleLine(0.03125, 1, 0, 1);
    goods::UpdateMtlToGrid(*g, line, 1, false);
    EXPECT_EQ(Cell(*g, 1, "Price"), QStringLiteral("0.03125"));  // unrounded without totals
    EXPECT_TRUE(Cell(*g, 1, "SumP").isEmpty());
    goods::UpdateTailGridByRow(*g, 1);
    // 0.03125 lies exactly halfway between 0.0312 and 0.0313 and is exact in binary, so the result
    // shows a half going to the even digit; 0.125 becoming 0.12 shows the same for sums.
    EXPECT_EQ(Cell(*g, 1, "Price"), QStringLiteral("0.0312"));
    line->SetOriginPrice(0.125);
    goods::UpdateTailGridByRow(*g, 1);
    EXPECT_EQ(Cell(*g, 1, "SumP"), QStringLiteral("0.12"));
    // SumYH is list price less deal price, times the quantity.
    line->SetOriginPrice(100);
    line->SetAgio(0.8);
    line->Cess = 13;
    line->SetAmount(2);
    goods::UpdateTailGridByRow(*g, 1);
    EXPECT_EQ(Cell(*g, 1, "SumYH"), QStringLiteral("40"));
    gMoneyLen = saved;
}

TEST(GoodsGrid, RowNumbersColoursAndEmptyLines)
{
    auto g = KeyedGrid({"Code", "CLCode", "Name", "CLName", "QMAmount"}, 2, 2);
    // Column 0 gets a key as well, yet must go on showing the row number. That is 1 for grid row
    // 2, because the two header rows are not counted.
    g->SetColKey(0, QStringLiteral("Code"));
    EXPECT_FALSE(goods::UpdateMtlToGrid(*g, nullptr, 2));
    auto line = std::make_shared<clsMtl>();
    line->Code = QStringLiteral("C9");
    line->Name = QStringLiteral("镜片");
    // QMAmount is PDAmount less the quantity, 10 - 3 = 7.
    line->PDAmount = 10;
    line->SetAmount(3);
    ASSERT_TRUE(goods::UpdateMtlToGrid(*g, line, 2));
    EXPECT_EQ(g->TextMatrix(2, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(*g, 2, "CLCode"), QStringLiteral("C9"));
    EXPECT_EQ(Cell(*g, 2, "CLName"), QStringLiteral("镜片"));
    EXPECT_EQ(Cell(*g, 2, "QMAmount"), QStringLiteral("7"));
    EXPECT_EQ(g->CellBackColor(2, 1), goods::NewLineColor());
    EXPECT_EQ(goods::RowMtl(*g, 2), line);

    // A negative quantity takes the new-line colour off; EditFlag 1 brings it back in the last
    // column although the quantity is still -1.
    line->SetAmount(-1);
    goods::UpdateMtlToGrid(*g, line, 2);
    EXPECT_NE(g->CellBackColor(2, 1), goods::NewLineColor());
    line->EditFlag = 1;
    goods::UpdateMtlToGrid(*g, line, 2);
    EXPECT_EQ(g->CellBackColor(2, 5), goods::NewLineColor());
}

class GoodsGridLog : public goodstest::ProgramFolder {};

TEST_F(GoodsGridLog, IdAndOrderNoAndOverflowingWholeNumbers)
{
    auto g = KeyedGrid({"ID", "OrderNo", "AgioFlag", "JF", "XHType"}, 3);
    const struct {
        const char* text;
        int id;
    } ids[] = {{"0", 5}, {"-3", 5}, {"abc", 5}, {"", 5}, {"12", 12}, {"12.5", 12}, {"13.5", 14}};
    // A cell that is empty, zero, negative or not a number leaves the ID at 5. A half is rounded
    // to the even whole number, so 12.5 gives 12 and 13.5 gives 14. OrderNo follows the row, as
    // its own cell is empty.
    for (const auto& c : ids) {
        clsMtl m;
        m.ID = 5;
        SetCell(*g, 3, "ID", QString::fromLatin1(c.text));
        goods::UpdateGridRowToMtl(*g, 3, m);
        EXPECT_EQ(m.ID, c.id) << c.text;
        EXPECT_EQ(m.OrderNo, 3);
    }
    clsMtl m;
    // Too big for a 32-bit integer. Reading the row breaks off there with one log line, so JF and
    // XHType, though filled in, keep their initial values.
    SetCell(*g, 3, "AgioFlag", QStringLiteral("99999999999"));
    SetCell(*g, 3, "JF", QStringLiteral("4"));
    SetCell(*g, 3, "XHType", QStringLiteral("X"));
    const int before = goodstest::LogLines().size();
    goods::UpdateGridRowToMtl(*g, 3, m);
    EXPECT_EQ(goodstest::LogLines().size(), before + 1);
    EXPECT_DOUBLE_EQ(m.JF, 0.0);
    EXPECT_TRUE(m.XHType.isEmpty());
}

TEST_F(GoodsGridLog, ShortFormNeedsAllItsColumns)
{
    // Cess is left out. The short form fills the line step by step, so fields read before the gap
    // are already set when it returns false, and a caller must not take the line for untouched.
    auto g = KeyedGrid({"Code", "Name", "CostPrice", "OriginPrice", "CJPrice", "Amount"});
    SetCell(*g, 1, "Code", QStringLiteral("K1"));
    SetCell(*g, 1, "CostPrice", QStringLiteral("3"));
    SetCell(*g, 1, "OriginPrice", QStringLiteral("10"));
    SetCell(*g, 1, "Amount", QStringLiteral("4"));
    clsMtl m;
    EXPECT_FALSE(goods::UpdateGridRowToMtlEx(*g, 1, m));
    EXPECT_EQ(m.Code, QStringLiteral("K1"));
    EXPECT_DOUBLE_EQ(m.CostPrice, 3.0);
    EXPECT_DOUBLE_EQ(m.Amount(), 0.0);  // after the missing "Cess"
    EXPECT_TRUE(goodstest::LogLines().last().contains(QStringLiteral("Cess")));
}

}  // namespace

namespace {

// A changed unit converts the quantity, the list price and the cost price.
TEST(GoodsLine, ChangingTheUnitConvertsQuantityListAndCostPrice)
{
    clsMtl m;
    m.Unit = QStringLiteral("箱");
    m.SetAmount(2);
    m.SetOriginPrice(1440);
    m.SetAgio(0.9);
    m.CostPrice = 1152;
    // The unit name is trimmed. At 144 to the box, 2 becomes 288, the list price 1440 / 144 = 10
    // and the cost 1152 / 144 = 8, so the cost total stays 2 × 1152 = 288 × 8 = 2304. The deal
    // price follows as 10 × 0.9 = 9.
    ASSERT_TRUE(m.ChangeUnit(QStringLiteral(" 个 "), 144));
    EXPECT_EQ(m.Unit, QStringLiteral("个"));
    EXPECT_DOUBLE_EQ(m.Amount(), 288.0);
    EXPECT_DOUBLE_EQ(m.OriginPrice(), 10.0);
    EXPECT_DOUBLE_EQ(m.CJPrice(), 9.0);
    EXPECT_DOUBLE_EQ(m.CostPrice, 8.0);
    EXPECT_DOUBLE_EQ(m.SumCost(), 2304.0);
    // A factor of 0 cannot convert anything, so the change is refused and the unit stays.
    EXPECT_FALSE(m.ChangeUnit(QStringLiteral("盒"), 0));
    EXPECT_EQ(m.Unit, QStringLiteral("个"));
}

}  // namespace
