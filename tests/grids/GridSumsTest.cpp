// Subtotal and total rows, ratio columns and the sum strip.
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace testgrids;

namespace {

const QString Sub = kSubtotalCaption;
const QString Tot = kTotalCaption;

class GridSums : public ::testing::Test {
protected:
    grid::Grid g;
};

// Rows A, A, B with subtotals and a total: numbers, marks and captions.
TEST_F(GridSums, SubtotalRowWhenTheGroupChangesAndTotalOfTheSubtotals)
{
    Shape(g, {"Code", "Name", "Amount:5", "SumP:5", "Memo:3"});
    auto rs = Records({"code", "NAME", "Amount", "SumP"},
                      {{"A", "甲", 1, 10.5}, {"A", "乙", 2, 20.25}, {"B", "丙", 4, QVariant()}});
    EXPECT_TRUE(LoadGridByRsSum(g, *rs, true, true, true, 0));

    ASSERT_EQ(g.Rows(), 7);
    struct Want {
        QStringList texts;  // columns 0..5
        QVariant data;
    } wants[] = {
        {{"1", "A", "甲", "1", "10.5", ""}, 0},
        {{"2", "A", "乙", "2", "20.25", ""}, 0},
        {{"3", Sub, "", "3", "30.75", ""}, 1},
        {{"4", "B", "丙", "4", "", ""}, 0},
        {{"", Sub, "", "4", "0", ""}, 1},
        {{"", Tot, "", "7", "30.75", ""}, QVariant()},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(RowTexts(g, i + 1), wants[i].texts) << "row " << i + 1;
        EXPECT_EQ(g.RowData(i + 1), wants[i].data) << "row " << i + 1;
    }
    EXPECT_EQ(g.MergeCells(), grid::Merge::FixedOnly);
}

TEST_F(GridSums, GroupsCompareExactlyAndAMissingGroupFieldMakesOneGroup)
{
    struct Case {
        QStringList groupKeys;  // column 1 values
        QString fieldName;      // the record set's name for column 1's field
        int subtotals;
    } cases[] = {
        {{"a", "A", "a"}, "Code", 3},
        {{"x", "x", "x"}, "Code", 1},
        {{"a", "b", "c"}, "Other", 1},
    };
    for (const Case& c : cases) {
        Shape(g, {"Code", "Amount:5"});
        std::vector<std::vector<QVariant>> rows;
        for (const QString& k : c.groupKeys)
            rows.push_back({k, 1});
        auto rs = Records({c.fieldName, "Amount"}, rows);
        LoadGridByRsSum(g, *rs, true, false, true, 0);
        int subtotals = 0;
        for (int r = 1; r < g.Rows(); ++r)
            subtotals += g.RowData(r).toInt();
        EXPECT_EQ(subtotals, c.subtotals) << c.groupKeys.join(",").toStdString();
    }
}

TEST_F(GridSums, EmptyRecordSetLeavesHeaderOnly)
{
    Shape(g, {"Code", "Amount:5"});
    Fill(g, {{"old", "1"}});
    auto rs = Records({"Code", "Amount"}, {});
    EXPECT_TRUE(LoadGridByRsSum(g, *rs, true, true, true, 1));
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.MergeCells(), grid::Merge::RestrictColumns);
}

TEST_F(GridSums, RowsAlreadyThereJoinTheFirstGroupWithoutClearing)
{
    Shape(g, {"Code", "Amount:5", "Extra:5"});
    Fill(g, {{"A", "5", "9"}});
    auto rs = Records({"Code", "Amount"}, {{"A", 1}, {"B", 2}});
    LoadGridByRsSum(g, *rs, true, true, false, 0);
    // 1 old A, 2 A, 3 subtotal, 4 B, 5 subtotal, 6 total.
    EXPECT_EQ(RowTexts(g, 3, 1), (QStringList{Sub, "6", ""}));  // Extra is not filled, so not summed
    EXPECT_EQ(RowTexts(g, 6, 1), (QStringList{Tot, "8", ""}));
}

// A result the grid keeps reads its rows as they are asked for, each its
// own record, after rows were taken away or added and after a row was given
// back; the sums and the row numbers are those of the rows as loaded.
TEST_F(GridSums, AKeptResultReadsEachRowFromItsRecord)
{
    Shape(g, {"Code", "Amount:5"});
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 250; ++i)
        rows.push_back({i < 125 ? "A" : "B", i + 1});
    std::shared_ptr<db::Recordset> rs = Records({"Code", "Amount"}, rows);
    ASSERT_TRUE(LoadGridByRsSum(g, rs, true, true, true, 0));
    // 125 A, subtotal, 125 B, subtotal, total.
    ASSERT_EQ(g.Rows(), 1 + 250 + 3);
    EXPECT_FALSE(g.IsRowRead(200));
    EXPECT_EQ(RowTexts(g, 126), (QStringList{"126", Sub, "7875"}));
    EXPECT_EQ(RowTexts(g, 252), (QStringList{"", Sub, "23500"}));
    EXPECT_EQ(RowTexts(g, 253), (QStringList{"", Tot, "31375"}));
    EXPECT_EQ(g.RowData(200), QVariant(0));

    g.RemoveItem(10);
    g.AddItem(QStringLiteral("\tnew\t0"), 20);
    EXPECT_EQ(RowTexts(g, 10), (QStringList{"11", "A", "11"}));
    EXPECT_EQ(RowTexts(g, 20), (QStringList{"", "new", "0"}));
    EXPECT_EQ(RowTexts(g, 21), (QStringList{"21", "A", "21"}));
    EXPECT_EQ(RowTexts(g, 200), (QStringList{"200", "B", "199"}));
    g.ForgetRows(200, 200);
    EXPECT_FALSE(g.IsRowRead(200));
    EXPECT_EQ(RowTexts(g, 200), (QStringList{"200", "B", "199"}));
    EXPECT_EQ(g.RowData(200), QVariant(0));
    EXPECT_EQ(RowTexts(g, 252), (QStringList{"", Sub, "23500"}));
}

// Ratio columns of sum rows, subtotals too, are worked out from the row's
// totals, not left as a sum of rates.
TEST_F(GridSums, RatioColumnsAreComputedFromTotals)
{
    Shape(g, {"Code", "SumLR:5", "SumRealPrice:5", "PerSumLR:5", "PreAmount:5", "IncAmount:5", "PerAmount:5",
              "PreSumPrice:5", "IncSumPrice:5", "PerSumPrice:5"});
    auto rs = Records({"Code", "SumLR", "SumRealPrice", "PerSumLR", "PreAmount", "IncAmount", "PerAmount",
                       "PreSumPrice", "IncSumPrice", "PerSumPrice"},
                      {{"A", 10, 100, 10, 4, 2, 50, 0, 5, 100},
                       {"A", 30, 100, 30, 6, 1, 16.7, 0, 5, 100},
                       {"B", 5, 0, 0, 0, 3, 100, 10, 5, 50}});
    LoadGridByRsSum(g, *rs, true, true, true, 0);
    const int perLR = 4, perAmount = 7, perSum = 10;
    struct Want {
        int row;
        QString perLR, perAmount, perSum;
    } wants[] = {
        {3, "20", "30", "100"},   // A: 40/200; 3/10; base 0
        {5, "0", "100", "50"},    // B: real price 0; base 0; 5/10
        {6, "22.5", "60", "150"}, // total: 45/200; 6/10; 15/10
    };
    for (const Want& w : wants) {
        EXPECT_EQ(g.TextMatrix(w.row, perLR), w.perLR) << w.row;
        EXPECT_EQ(g.TextMatrix(w.row, perAmount), w.perAmount) << w.row;
        EXPECT_EQ(g.TextMatrix(w.row, perSum), w.perSum) << w.row;
    }
}

// A ratio column whose inputs the grid lacks is summed like any figure (the
// shares of a whole add up to 100).
TEST_F(GridSums, RatioColumnsWithoutTheirInputsAreSummed)
{
    Shape(g, {"Code", "SumAmount:5", "PerAmount:5"});
    auto rs = Records({"Code", "SumAmount", "PerAmount"}, {{"A", 3, 30}, {"A", 2, 20}, {"B", 5, 50}});
    ASSERT_TRUE(LoadGridByRsSum(g, *rs, true, true, true, 0));
    ASSERT_EQ(g.Rows(), 7);
    EXPECT_EQ(RowTexts(g, 3, 1), (QStringList{Sub, "5", "50"}));
    EXPECT_EQ(RowTexts(g, 6, 1), (QStringList{Tot, "10", "100"}));
    UpdateGridSumRow(g);
    EXPECT_EQ(RowTexts(g, 6, 1), (QStringList{Tot, "10", "100"}));
}

// A number column that heads the rows (a month) keeps the caption of a sum
// row, so that the row is still told from the data rows.
TEST_F(GridSums, ANumberCaptionColumnKeepsTheSumRowsCaption)
{
    Shape(g, {"Month:3", "Amount:5"});
    auto rs = Records({"Month", "Amount"}, {{1, 2}, {2, 3}});
    ASSERT_TRUE(LoadGridByRsSum(g, *rs, false, true, true, 0));
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(RowTexts(g, 3, 1), (QStringList{Tot, "5"}));
    UpdateGridSumRow(g);
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(RowTexts(g, 3, 1), (QStringList{Tot, "5"}));
}

TEST_F(GridSums, TotalRowAtTheFootIsRecomputedWithoutCountingSumRows)
{
    Shape(g, {"Code", "Amount:5", "Price:5", "SumP:3"});
    Fill(g, {{"A", "2", "10", "20"}, {Sub, "2", "10", "20"}, {"B", "1", "5", "5"}});
    UpdateGridSumRow(g);
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_EQ(RowTexts(g, 4, 1), (QStringList{Tot, "3", "0", "25"}));  // a unit price is not summed: 0
    EXPECT_TRUE(g.IsSubtotal(4));

    g.SetTextMatrix(1, 2, "7");
    UpdateGridSumRow(g);
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(RowTexts(g, 4, 1), (QStringList{Tot, "8", "0", "25"}));

    // After every data row went the total row shows 0.
    g.RemoveItem(3);
    g.RemoveItem(2);
    g.RemoveItem(1);
    UpdateGridSumRow(g);
    EXPECT_EQ(RowTexts(g, 1, 1), (QStringList{Tot, "0", "0", "0"}));
}

TEST_F(GridSums, AppendedTotalRows)
{
    Shape(g, {"Code", "Amount:5", "Agio:5"});
    Fill(g, {{"A", "2", "0.9"}, {"B", "3", "0.8"}});
    g.SetRowData(2, 1);  // the second row as a subtotal row
    AddGridSumRow(g, nullptr, false);
    EXPECT_EQ(RowTexts(g, 3, 1), (QStringList{Tot, "5", "1.7"}));
    AddGridSumRowEx(g, true, true);
    EXPECT_EQ(RowTexts(g, 4, 1), (QStringList{Tot, "3", "0"}));
    g.SetTextMatrix(1, 2, "10");
    AddGridSumRowEx(g, false, false);  // the last row is the total row
    EXPECT_EQ(g.Rows(), 5);
    EXPECT_EQ(RowTexts(g, 4, 1), (QStringList{Tot, "13", "0"}));
}

TEST_F(GridSums, SumStripHoldsTheTotalsUnderTheGrid)
{
    Shape(g, {"ID", "Code", "Amount:5", "Price:5", "SumLR:5", "SumCost:5", "SumLRRate:5"});
    g.SetColHidden(1, true);
    grid::Grid sum;
    Shape(sum, {"ID", "Code", "Amount:5", "Price:5", "SumLR:5", "SumCost:5", "SumLRRate:5"}, 0);
    sum.SetRows(1);

    UpdateSumGrid(g, sum);  // empty grid: zeros, the unit price's too, and no caption
    EXPECT_EQ(RowTexts(sum, 0, 1), (QStringList{"", "", "0", "0", "0", "0", "0"}));

    Fill(g, {{"1", "A", "2", "10", "5", "20", "25"}, {"2", "B", "1", "8", "3", "0", "0"}, {"", Sub, "3", "", "8", "20", ""}});
    UpdateSumGrid(g, sum);
    EXPECT_EQ(RowTexts(sum, 0, 1), (QStringList{"", Tot, "3", "0", "8", "20", "40"}));

    g.SetTextMatrix(1, 6, "0");
    UpdateSumGrid(g, sum);
    EXPECT_EQ(sum.TextMatrix(0, 7), "25");  // no cost: the rate keeps its sum
}

// Columns whose definition gives a sum rule are never summed: a ratio's sum
// cell is the ratio of the row's totals, a price's is empty.
class GridSumRules : public testgrids::GridDb {};

TEST_P(GridSumRules, RuledColumnsTotalAsTheirDefinitionSays)
{
    using testgrids::Col;
    AddList(7);
    AddCols(7, {Col("Code", "编号"), Col("QCAmount", "进货数量", 1000, 5), Col("QMAmount", "销售数量", 1000, 5),
                Col("Ratio", "销进比", 1000, 5), Col("Share", "销进比%", 1000, 5), Col("Price", "零售价", 1000, 5),
                Col("Odd", "无效", 1000, 5), Col("Stock", "库存", 1000, 5), Col("Counted", "计入合计", 1000, 5)});
    ASSERT_TRUE(sys().Execute(QStringLiteral("ALTER TABLE GridDisp ADD SumRule VARCHAR(255)")));
    const char* rules[][2] = {{"Ratio", "QMAmount/QCAmount"}, {"Share", "100 * QMAmount / QCAmount"},
                              {"Price", "none"}, {"Odd", "QMAmount/Missing"}, {"Stock", "Counted"}};
    for (const auto& r : rules)
        ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE GridDisp SET SumRule = ? WHERE Key = ?"),
                                  {QString::fromLatin1(r[1]), QString::fromLatin1(r[0])}));
    grid::Grid g;
    InitGrid(g, 7, true, 0);
    // A's second row is contained in its first: the stock counts once.
    auto rs = Records({"Code", "QCAmount", "QMAmount", "Ratio", "Share", "Price", "Odd", "Stock", "Counted"},
                      {{"A", 10, 8, 0.8, 80, 20, 1, 9, 9}, {"A", 10, 4, 0.4, 40, 30, 1, 6, 0}, {"B", 0, 5, 0, 0, 25, 1, 2, 2}});
    ASSERT_TRUE(LoadGridByRsSum(g, *rs, true, true, true, 0));
    ASSERT_EQ(g.Rows(), 7);
    const QString none;
    struct Want {
        int row;
        QStringList texts;  // columns 1..9
    } wants[] = {
        {3, {Sub, "20", "12", "0.6", "60", none, none, "9", "9"}},
        {5, {Sub, "0", "5", none, none, none, none, "2", "2"}},  // nothing bought: no ratio
        {6, {Tot, "20", "17", "0.85", "85", none, none, "11", "11"}},
    };
    for (const Want& w : wants)
        EXPECT_EQ(RowTexts(g, w.row, 1), w.texts) << "row " << w.row;

    // The other total routines and the sum strip keep the same rules.
    AddGridSumRowEx(g, true, true);
    EXPECT_EQ(RowTexts(g, 7, 1), (QStringList{Tot, "20", "17", "0.85", "85", none, none, "11", "11"}));
    grid::Grid strip;
    InitGrid(strip, 7, false, 0);
    strip.SetRows(1);
    UpdateSumGrid(g, strip);
    EXPECT_EQ(RowTexts(strip, 0, 1), (QStringList{Tot, "20", "17", "0.85", "85", none, none, "11", "11"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridSumRules, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
