// Size columns of colour-and-size line grids.
#include "lists/AttrGroup.h"
#include "grids/GridSizeCols.h"
#include "tests/grids/GridHelpers.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace testgrids;

namespace {

// Checks that the sizes of a chosen group become columns between Color and SizeEx, and that a
// change of group hides earlier sizes instead of removing them. SetUp fills the global
// gDicSizeGroup, from which the tests pick groups by number, and shapes g with a heading row and
// sum as a single row without one. Giving both grids the same series of groups shows that their
// columns stay aligned.
class GridSizeCols : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto group = [](const QList<QPair<int, const char*>>& sizes) {
            CalcParmDic members;
            for (const auto& [id, name] : sizes) {
                clsCalcParm p;
                // The id with a K, such as 11K, is also the key the size's column gets.
                p.Key = QString::number(id) + "K";
                p.Name = QString::fromUtf8(name);
                members.Add(p.Key, p);
            }
            return members;
        };
        gDicSizeGroup.Clear();
        // Size 12 is in groups 1 and 2, to show a shared column being reused. Group 3 exists
        // without sizes, unlike group 9, which is not there at all.
        gDicSizeGroup.Add("1K", group({{11, "S"}, {12, "M"}, {13, "XXL"}}));
        gDicSizeGroup.Add("2K", group({{12, "M"}, {14, "L"}}));
        gDicSizeGroup.Add("3K", group({}));
        Shape(g, {"CLCode", "Color", "SizeEx", "Amount:5"});
        Shape(sum, {"CLCode", "Color", "SizeEx", "Amount:5"}, 0);
        sum.SetRows(1);
    }
    void TearDown() override { gDicSizeGroup.Clear(); }

    // The visible columns between Color and SizeEx, by key.
    QStringList SizeCols(const grid::Grid& grid)
    {
        QStringList keys;
        for (int c = grid.ColIndex("Color") + 1; c < grid.ColIndex("SizeEx"); ++c)
            if (!grid.ColHidden(c))
                keys << grid.ColKey(c);
        return keys;
    }
    QStringList AllCols(const grid::Grid& grid)
    {
        QStringList keys;
        // A trailing minus marks a hidden column.
        for (int c = 1; c < grid.Cols(); ++c)
            keys << grid.ColKey(c) + (grid.ColHidden(c) ? "-" : "");
        return keys;
    }

    grid::Grid g;
    grid::Grid sum;
};

TEST_F(GridSizeCols, GroupsSizesStandBeforeSizeEx)
{
    GridUpdateSizeColList(1, g, false);
    EXPECT_EQ(SizeCols(g), (QStringList{"11K", "12K", "13K"}));
    const int xxl = g.ColIndex("13K");
    EXPECT_EQ(g.TextMatrix(0, xxl), QStringLiteral("尺码\rXXL"));
    EXPECT_EQ(g.ColWidth(xxl), 600);
    EXPECT_EQ(g.CellData(0, xxl).toInt(), 13);
    EXPECT_EQ(g.ColAlignment(xxl), grid::Align::CenterCenter);

    GridUpdateSizeColList(1, g, false);  // again: nothing added
    // Column 0, four shaped columns and three sizes.
    EXPECT_EQ(g.Cols(), 8);

    // Another group: the earlier sizes hidden in place, a shared size shown where it stands.
    GridUpdateSizeColList(2, g, false);
    EXPECT_EQ(AllCols(g), (QStringList{"CLCode", "Color", "11K-", "12K", "13K-", "14K", "SizeEx", "Amount"}));

    GridUpdateSizeColList(3, g, false);  // no sizes: all hidden
    EXPECT_TRUE(SizeCols(g).isEmpty());
    GridUpdateSizeColList(9, g, false);  // unknown group: nothing changes
    EXPECT_TRUE(SizeCols(g).isEmpty());
    // Only 14K was added since: 8 + 1 = 9.
    EXPECT_EQ(g.Cols(), 9);
}

TEST_F(GridSizeCols, SumStripKeepsTheSamePlacesWithoutCaptions)
{
    GridUpdateSizeColList(1, g, false);
    GridUpdateSizeColList(1, sum, true);
    GridUpdateSizeColList(2, g, false);
    GridUpdateSizeColList(2, sum, true);
    for (int c = 1; c < g.Cols(); ++c)
        EXPECT_EQ(sum.ColKey(c), g.ColKey(c));
    // In g this column is hidden by now.
    EXPECT_EQ(sum.TextMatrix(0, sum.ColIndex("11K")), "");
    EXPECT_FALSE(sum.ColHidden(sum.ColIndex("11K")));  // no caption to tell it by
}

}  // namespace
