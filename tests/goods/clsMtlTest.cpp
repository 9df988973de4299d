/*
 * These tests check the arithmetic of a goods line in memory, without a database: how list price,
 * discount and deal price follow each other, how totals come from quantity and tax, and how a
 * quantity splits into packing units and back. Most are tables of cases that run on a new clsMtl
 * per row, because the setters depend on what was set before. Copying, stock warnings, the cell
 * text and the key of clsMtlSL are checked as well.
 */
#include "goods/clsMtl.h"
#include "goods/clsMtlSL.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QString>

#include <vector>

namespace {

// Tolerance for results that went through multiplication or division; values that must be exact
// are compared with EXPECT_EQ.
constexpr double kEps = 1e-9;

TEST(clsMtl, NewLineHasNoPricesNoTotalsAndTodaysDate)
{
    clsMtl m;
    EXPECT_EQ(m.Agio(), 1.0);
    EXPECT_EQ(m.AgioFlag, 1);
    EXPECT_EQ(m.XFDate, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The list includes SumLRRate, a division by cost. On a new line the cost is 0, and the result
    // must be 0 and not NaN, which would fail the comparison.
    for (double v : {m.OriginPrice(), m.CJPrice(), m.Price(), m.Amount(), m.SumHK(), m.SumP(), m.SumPEx(), m.SumJF(),
                     m.SumYH(), m.SumDiffPrice(), m.SumCess(), m.SumLR(), m.SumLRRate(), m.SumCost()})
        EXPECT_EQ(v, 0.0);
}

// One call on a line, in the order a case lists them.
struct Step {
    // Only FZUnit reads text; the other operations read value. That is why the unit steps in the
    // tables pass a 0 before their text.
    enum Op { Origin, Agio, Deal, Cess, SetPrice, UpdatePrice, FZUnit, UPrice1, UPrice2 } op;
    double value = 0;
    const char* text = "";
};

// The four numbers are the state expected after the last step, with price being the deal price
// including tax.
struct PriceCase {
    const char* name;
    std::vector<Step> steps;
    double origin, agio, deal, price;
};

// Results of SetPrice and UpdatePrice are dropped here, so a refused call shows up only as
// unchanged prices. Cess is a plain field: assigning it recalculates nothing, and Price() applies
// it when read.
void run(clsMtl& m, const Step& s)
{
    switch (s.op) {
    case Step::Origin: m.SetOriginPrice(s.value); break;
    case Step::Agio: m.SetAgio(s.value); break;
    case Step::Deal: m.SetCJPrice(s.value); break;
    case Step::Cess: m.Cess = s.value; break;
    case Step::SetPrice: m.SetPrice(s.value); break;
    case Step::UpdatePrice: m.UpdatePrice(s.value); break;
    // The text contains Chinese unit names, so it has to be decoded as UTF-8.
    case Step::FZUnit: m.SetFZUnit(QString::fromUtf8(s.text)); break;
    case Step::UPrice1: m.SetUPrice1(s.value); break;
    case Step::UPrice2: m.SetUPrice2(s.value); break;
    }
}

TEST(clsMtl, PriceSettersKeepListPriceDiscountAndDealPriceInStep)
{
    using S = Step;
    // With list price 100 and deal price 80 the discount becomes 0.8; with discount 0.9 and no
    // list price, deal price 90 gives 90 / 0.9 = 100. A price including tax is taken back to the
    // deal price, 250 / 1.25 = 200, and against list price 100 the discount is then 2, so it is
    // not capped at 1. Unit prices are divided by their factor, 120 / 12 and 1440 / 144, both
    // giving 10.
    const PriceCase cases[] = {
        {"list price gives deal price", {{S::Origin, 100}}, 100, 1, 100, 100},
        {"discount recomputes deal price", {{S::Origin, 100}, {S::Agio, 0.9}}, 100, 0.9, 90, 90},
        {"deal price recomputes discount", {{S::Origin, 100}, {S::Agio, 0.9}, {S::Deal, 80}}, 100, 0.8, 80, 80},
        {"deal price without list price derives it", {{S::Agio, 0.9}, {S::Deal, 90}}, 100, 0.9, 90, 90},
        {"deal price 0 clears list price, keeps discount",
         {{S::Origin, 100}, {S::Agio, 0.9}, {S::Deal, 0}}, 0, 0.9, 0, 0},
        {"discount 0 counts as none", {{S::Origin, 100}, {S::Agio, 0}}, 100, 0, 100, 100},
        {"discount 0 never divides", {{S::Agio, 0}, {S::Deal, 50}}, 50, 0, 50, 50},
        {"list price after discount", {{S::Agio, 0.5}, {S::Origin, 80}}, 80, 0.5, 40, 40},
        {"price with tax", {{S::Cess, 25}, {S::Deal, 100}}, 100, 1, 100, 125},
        {"price with tax ignored while a deal price stands",
         {{S::Cess, 25}, {S::Deal, 100}, {S::SetPrice, 250}}, 100, 1, 100, 125},
        {"price with tax sets a missing deal price", {{S::Cess, 25}, {S::SetPrice, 250}}, 200, 1, 200, 250},
        {"tax-inclusive update always sets the deal price",
         {{S::Cess, 25}, {S::Origin, 100}, {S::UpdatePrice, 250}}, 100, 2, 200, 250},
        {"tax rate -100 changes nothing", {{S::Cess, -100}, {S::Deal, 10}, {S::UpdatePrice, 5}}, 10, 1, 10, 0},
        {"unit-1 price", {{S::FZUnit, 0, "盒=12=144"}, {S::UPrice1, 120}}, 10, 1, 10, 10},
        {"unit-2 price", {{S::FZUnit, 0, "盒=12=144"}, {S::UPrice2, 1440}}, 10, 1, 10, 10},
        {"unit price without factor changes nothing", {{S::Deal, 7}, {S::UPrice1, 120}, {S::UPrice2, 99}}, 7, 1, 7, 7},
        {"one factor only", {{S::FZUnit, 0, "=12"}, {S::UPrice1, 120}, {S::UPrice2, 99}}, 10, 1, 10, 10},
    };
    for (const auto& c : cases) {
        clsMtl m;
        for (const auto& s : c.steps)
            run(m, s);
        EXPECT_NEAR(m.OriginPrice(), c.origin, kEps) << c.name;
        EXPECT_NEAR(m.Agio(), c.agio, kEps) << c.name;
        EXPECT_NEAR(m.CJPrice(), c.deal, kEps) << c.name;
        EXPECT_NEAR(m.Price(), c.price, kEps) << c.name;
    }
}

// At a tax rate of -100 the divisor 1 + Cess / 100 is 0, so no deal price can be derived. Both
// calls must return false and leave the deal price at 0.
TEST(clsMtl, TaxRateMinus100IsRefused)
{
    clsMtl m;
    m.Cess = -100;
    EXPECT_FALSE(m.SetPrice(50));
    EXPECT_FALSE(m.UpdatePrice(50));
    EXPECT_EQ(m.CJPrice(), 0.0);
}

TEST(clsMtl, UnitPriceReadsDealPriceTimesFactor)
{
    clsMtl m;
    m.SetFZUnit(QStringLiteral("盒=12=144"));
    m.SetCJPrice(2.5);
    // 2.5 per base unit times the first factor 12 gives 30.
    EXPECT_EQ(m.UPrice1(), 30.0);
    m.SetFZUnit(QString());  // ignored: the factors stay
    EXPECT_EQ(m.FZUnit(), QStringLiteral("盒=12=144"));
    EXPECT_EQ(m.mdUXS2, 144.0);
}

// The first row of numbers is the input, the second the expected totals in the order in which the
// test checks them.
struct TotalsCase {
    const char* name;
    double amount, origin, agio, cess, cost, jf, priceNew, cus1, cus2, cus3;
    double hk, p, pex, sjf, yh, diff, sumCess, lr, lrRate, sumCost;
};

TEST(clsMtl, TotalsFollowFromQuantityPricesAndTax)
{
    // In the first case the deal price is 90, so the line comes to 3 * 90 * 1.13 = 305.1, and the
    // three CusVal amounts add 6. The discount given is 300 - 270 = 30, and the difference to the
    // new price is 3 * 110 - 305.1 = 24.9. Profit is 305.1 - 180 = 125.1, or 69.5 percent of cost.
    // With cost 0 the rate is 0. In a return both profit and cost are negative, so -4 / -16 still
    // gives 25.
    const TotalsCase cases[] = {
        {"discounted line with tax", 3, 100, 0.9, 13, 60, 2, 110, 1, 2, 3,
         /*hk*/ 300, /*p*/ 305.1, /*pex*/ 311.1, /*jf*/ 6, /*yh*/ 30, /*diff*/ 24.9, /*cess*/ 35.1, /*lr*/ 125.1,
         /*rate*/ 69.5, /*cost*/ 180},
        // A discount of 0 means no discount: full price, full amount and full tax.
        {"discount 0", 2, 50, 0, 10, 0, 0, 0, 0, 0, 0, 100, 110, 110, 0, 0, -110, 10, 110, 0, 0},
        {"return line", -2, 10, 1, 0, 8, 1, 0, 0, 0, 0, -20, -20, -20, -2, 0, 20, 0, -4, 25, -16},
        {"empty line", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        clsMtl m;
        m.Cess = c.cess;
        m.CostPrice = c.cost;
        m.JF = c.jf;
        m.PriceNew = c.priceNew;
        m.CusVal1 = c.cus1;
        m.CusVal2 = c.cus2;
        m.CusVal3 = c.cus3;
        m.SetOriginPrice(c.origin);
        m.SetAgio(c.agio);
        m.SetAmount(c.amount);
        EXPECT_NEAR(m.SumHK(), c.hk, kEps) << c.name;
        EXPECT_NEAR(m.SumP(), c.p, kEps) << c.name;
        EXPECT_NEAR(m.SumPEx(), c.pex, kEps) << c.name;
        EXPECT_NEAR(m.SumJF(), c.sjf, kEps) << c.name;
        EXPECT_NEAR(m.SumYH(), c.yh, kEps) << c.name;
        EXPECT_NEAR(m.SumDiffPrice(), c.diff, kEps) << c.name;
        EXPECT_NEAR(m.SumCess(), c.sumCess, kEps) << c.name;
        EXPECT_NEAR(m.SumLR(), c.lr, kEps) << c.name;
        EXPECT_NEAR(m.SumLRRate(), c.lrRate, kEps) << c.name;
        EXPECT_NEAR(m.SumCost(), c.sumCost, kEps) << c.name;
        // The line amount is the amount before tax plus the tax, whatever the discount.
        EXPECT_NEAR(m.SumP(), m.Amount() * m.CJPrice() + m.SumCess(), kEps) << c.name;
    }
}

TEST(clsMtl, LineTotalSetsTheQuantity)
{
    clsMtl m;
    m.Cess = 10;
    m.SetCJPrice(50);
    // The total includes tax, so it is divided by 50 * 1.1 = 55, which gives 3.
    m.UpdateSumP(165);
    EXPECT_NEAR(m.Amount(), 3, kEps);
    clsMtl free;
    free.SetAmount(4);
    free.UpdateSumP(100);  // no price: nothing to divide by
    EXPECT_EQ(free.Amount(), 4.0);
}

// Expected parts: u2 counts second units, u1 first units, and base is what remains in single
// pieces.
struct SplitCase {
    const char* fzUnit;  // nullptr: never set
    double amount;
    double u2, u1, base;
};

TEST(clsMtl, UnitSplitAddsUpToTheQuantity)
{
    // The larger unit is taken first: 300 holds 2 * 144, and the remaining 12 make one first unit.
    // A fraction goes to the second unit if there is one, so 300.5 gives 2 + 0.5 / 144. Negative
    // quantities split like positive ones with the sign turned. Spaces and text after a factor are
    // ignored. The product 0.1 * 3 * 10 is inexact in floating point and must still count as one
    // full unit of 3.
    const SplitCase cases[] = {
        {"盒=12=144", 300, 2, 1, 0},
        {"盒=12=144", 288, 2, 0, 0},
        {"盒=12=144", 11, 0, 0, 11},
        {"盒=12=144", 300.5, 288.5 / 144, 1, 0},
        {"盒=12=144", -300, -2, -1, 0},
        {"盒= 12 =144 箱", 155, 1, 0, 11},
        // First factor 0: the rest stays in the base unit.
        {"盒=0=144", 300, 2, 0, 12},
        // No second unit: the fraction stays in the base unit.
        {"盒=12", 13.5, 0, 1, 1.5},
        {"盒=12", -13.5, 0, -1, -1.5},
        {"盒=3", 0.1 * 3 * 10, 0, 1, 0},
        {nullptr, 7.5, 0, 0, 7.5},
    };
    for (const auto& c : cases) {
        clsMtl m;
        if (c.fzUnit)
            m.SetFZUnit(QString::fromUtf8(c.fzUnit));
        m.SetAmount(c.amount);
        ASSERT_TRUE(m.CalcFJAmount()) << c.fzUnit << " " << c.amount;
        EXPECT_NEAR(m.UAmount2(), c.u2, kEps) << c.fzUnit << " " << c.amount;
        EXPECT_NEAR(m.UAmount1(), c.u1, kEps) << c.fzUnit << " " << c.amount;
        EXPECT_NEAR(m.UBAmount(), c.base, kEps) << c.fzUnit << " " << c.amount;
        // Putting the parts together again must give the original quantity, so no case may lose a
        // remainder or a fraction.
        m.CalcSumAmount();
        EXPECT_NEAR(m.Amount(), c.amount, kEps) << c.fzUnit << " " << c.amount;
    }
}

// Factors of 0.3 and 0.4 and one above the 32-bit integer limit make the split return false,
// whereas a plain 0 was accepted above as a unit that is not used.
TEST(clsMtl, UnitSplitRefusesFactorsItCannotDivideBy)
{
    for (const char* fz : {"x=0.3=144", "x=12=0.4", "x=12=3000000000"}) {
        clsMtl m;
        m.SetFZUnit(QString::fromLatin1(fz));
        m.SetAmount(300);
        m.SetUAmount1(5);  // a part set before: the split must leave it
        // Setting the part has just recalculated the quantity, so 300 has to be set again before
        // the split.
        m.SetAmount(300);
        EXPECT_FALSE(m.CalcFJAmount()) << fz;
        EXPECT_EQ(m.UAmount1(), 5.0) << fz;
        EXPECT_EQ(m.UBAmount(), 0.0) << fz;
    }
    clsMtl big;
    big.SetFZUnit(QStringLiteral("x=12=144"));
    // Here the factors are fine but the quantity itself is above 2147483647.
    big.SetAmount(5e9);
    EXPECT_FALSE(big.CalcFJAmount());
}

TEST(clsMtl, SettingAPartRecomputesTheQuantity)
{
    clsMtl m;
    m.SetFZUnit(QStringLiteral("盒=12=144"));
    m.SetAmount(1000);
    // The quantity is rebuilt from the parts alone. The 1000 was never split, so it is lost and 2
    // * 12 = 24 remains. The next steps add 144 and then 5 to reach 173, which shows that parts
    // set earlier are kept.
    m.SetUAmount1(2);
    EXPECT_EQ(m.Amount(), 24.0);
    m.SetUAmount2(1);
    EXPECT_EQ(m.Amount(), 168.0);
    m.SetUBAmount(5);
    EXPECT_EQ(m.Amount(), 173.0);
}

TEST(clsMtl, PerJSDividesByJS)
{
    clsMtl m;
    m.SetAmount(12);
    EXPECT_EQ(m.PerJS(), 12.0);
    // This is read after PerJS because the call itself affects the field: an ordinary line ends up
    // with 1, while the line with MtlType 7 below ends up with 0 and a result of 0.
    EXPECT_EQ(m.JS, 1.0);
    m.JS = 4;
    EXPECT_EQ(m.PerJS(), 3.0);
    clsMtl fee;
    fee.MtlType = 7;
    fee.SetAmount(12);
    EXPECT_EQ(fee.PerJS(), 0.0);
    EXPECT_EQ(fee.JS, 0.0);
}

// Above the upper limit the message gives the excess, 120 - 100 = 20, but below the lower limit it
// gives the new stock itself. A limit of 0 is switched off: stock 2.5 does not exceed an upper
// limit of 0, and -5 does not fall below a lower one.
TEST(clsMtl, StockWarningNamesTheLimitCrossed)
{
    struct Case {
        double up, down, stock;
        int flag;
        const char* text;
    } const cases[] = {
        {100, 10, 120, 1, "商品[A1]在仓库 [主仓]中上限是100新库存将超过20"},
        {100, 10, 4, -1, "商品[A1]在仓库 [主仓]中下限是10新库存量4"},
        {0, 10, 2.5, -1, "商品[A1]在仓库 [主仓]中下限是10新库存量2.5"},
        {100, 10, 50, 7, ""},
        {0, 0, -5, 7, ""},
    };
    for (const auto& c : cases) {
        clsMtl m;
        m.Code = QStringLiteral("A1");
        m.UpAmount = c.up;
        m.DownAmount = c.down;
        m.CurCkSumAmount = c.stock;
        // The odd preset 7 shows that KCFlag is written only when a limit is crossed; within the
        // limits it keeps its old value.
        m.KCFlag = 7;
        EXPECT_EQ(m.GetWarnMsg(QStringLiteral("主仓")), QString::fromUtf8(c.text));
        EXPECT_EQ(m.KCFlag, c.flag) << c.text;
    }
}

TEST(clsMtl, CloneIsAnIndependentCopyWithTheSamePrices)
{
    struct Case {
        double origin, agio, deal;
    } const cases[] = {{100, 0.9, 90}, {0, 1, 0}, {80, 0, 80}};
    for (const auto& c : cases) {
        clsMtl src;
        src.SetOriginPrice(c.origin);
        src.SetAgio(c.agio);
        src.SetCJPrice(c.deal);
        const auto copy = src.Clone();
        // The copy is compared with the source and not with the table, because SetCJPrice may have
        // recalculated the list price or the discount.
        EXPECT_EQ(copy->OriginPrice(), src.OriginPrice());
        EXPECT_EQ(copy->Agio(), src.Agio());
        EXPECT_EQ(copy->CJPrice(), src.CJPrice());
    }

    clsMtl src;
    src.ID = 5;
    src.Code = QStringLiteral("A1");
    src.Name = QStringLiteral("镜片");
    src.DefaultCK = QStringLiteral("主仓");
    src.CKName = QStringLiteral("分仓");
    src.IsSaved = true;
    src.JF = 3;
    src.GroupID = 9;
    src.SetFZUnit(QStringLiteral("盒=12=144"));
    src.SetAmount(311);
    // The parts are filled only by this call, so it must come before Clone. 311 splits into 2 *
    // 144 + 1 * 12 + 11.
    ASSERT_TRUE(src.CalcFJAmount());
    src.Cess = 13;
    src.SetOriginPrice(10);
    src.XQDate = QStringLiteral("2024-05-06");

    const auto copy = src.Clone();
    EXPECT_EQ(copy->ID, 5);
    EXPECT_EQ(copy->Code, src.Code);
    EXPECT_EQ(copy->Name, src.Name);
    EXPECT_EQ(copy->DefaultCK, src.DefaultCK);
    EXPECT_EQ(copy->XQDate, src.XQDate);
    EXPECT_EQ(copy->mdUXS2, 144.0);
    EXPECT_EQ(copy->Amount(), 311.0);
    EXPECT_EQ(copy->UAmount2(), 2.0);
    EXPECT_EQ(copy->UAmount1(), 1.0);
    EXPECT_EQ(copy->UBAmount(), 11.0);
    EXPECT_NEAR(copy->SumP(), src.SumP(), kEps);
    // Its parts add up to its quantity: setting one keeps the base part.
    copy->SetUAmount1(1);
    // The sum is 288 + 12 + 11; had the base part been lost in copying, it would be 300.
    EXPECT_EQ(copy->Amount(), 311.0);
    // Not copied.
    EXPECT_TRUE(copy->CKName.isEmpty());
    EXPECT_FALSE(copy->IsSaved);
    EXPECT_EQ(copy->JF, 0.0);
    EXPECT_EQ(copy->GroupID, 0);

    // Changing the copy must not reach back into the source.
    copy->Name = QStringLiteral("改");
    copy->SetAmount(1);
    EXPECT_EQ(src.Name, QStringLiteral("镜片"));
    EXPECT_EQ(src.Amount(), 311.0);
}

TEST(clsMtl, CellTextShowsCodeNameAndSalePrice)
{
    clsMtl m;
    m.Code = QStringLiteral("A1");
    m.Name = QStringLiteral("B");
    m.SalePrice = 12.5;
    // The lines are joined with carriage return and line feed, and the price is shown without
    // trailing zeros.
    EXPECT_EQ(m.GetCellText(), QStringLiteral("A1\r\nB\r\n价格:12.5"));
}

TEST(clsMtlSL, KeyIsColourThenSize)
{
    clsMtlSL s;
    s.ColorID = 3;
    s.SizeID = 12;
    EXPECT_EQ(s.Key(), QStringLiteral("3_12"));
    s.ColorID = -1;
    // A negative colour keeps its sign, so the key stays different from that of colour 1.
    EXPECT_EQ(s.Key(), QStringLiteral("-1_12"));
}

}  // namespace
