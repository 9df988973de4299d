// Carrying selected rows from one grid into another.
#include "grids/GoodsLineHooks.h"
#include "grids/GridCopyRows.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/grids/GridHelpers.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace testgrids;

namespace {

// A stand-in goods line: what the hooks were given.
struct Line {
    QString code;
    // Empty means that the source had no such column, which is different from a value of 0 or an
    // empty text.
    std::optional<double> amount;
    std::optional<double> price;
    std::optional<QString> remark;
    // Tells the two hooks apart: true only for a line made by readRowToLine, false for one loaded
    // by its code.
    bool fromRow = false;
};

// Runs GridCopySrcToDst with small hooks in place of the goods data: only the codes A and B exist,
// and each hook leaves a Line on the row that records what it was given. The last argument decides
// whether codes are looked up, and the scripted message box keeps the report for the tests to
// read.
class GridCopyRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        auto& hooks = grids::goodsLineHooks();
        hooks.isExistMtlCode = [](const QString& code) { return code == "A" || code == "B"; };
        hooks.loadLineByCode = [](grid::Grid& g, int row, const QString& code, const grids::GoodsLineOverrides& o) {
            g.SetTextMatrix(row, g.ColIndex(QStringLiteral("CLCode")), code);
            // The overrides are kept on the row object instead of being written to cells, so a
            // test can check Price although the target has no such column.
            g.SetRowObject(row, std::make_shared<Line>(Line{code, o.amount, o.price, o.remark}));
        };
        hooks.readRowToLine = [](grid::Grid& g, int row) {
            auto line = std::make_shared<Line>();
            line->code = g.TextMatrix(row, g.ColIndex(QStringLiteral("CLCode")));
            line->fromRow = true;
            g.SetRowObject(row, line);
        };
        Shape(dst, {"CLCode", "Amount:5", "Remark"});
    }
    void TearDown() override
    {
        // The hooks are global and must not outlive the test that set them.
        grids::goodsLineHooks() = {};
        msgbox::SetScripted(false);
    }
    grid::Grid src;
    grid::Grid dst;
};

TEST_F(GridCopyRows, UnknownCodesAreRefusedAndMarked)
{
    Shape(src, {"CLCode", "Amount:5", "Price:5", "Spec"});
    Fill(src, {{"A", "2", "99.5", "L"}, {"X", "1", "5", "M"}, {"B", "3", "10", "S"}});
    for (int r = 1; r <= 3; ++r)
        src.SetIsSelected(r, true);

    GridCopySrcToDst(src, dst, 1);

    // One heading row and the two known codes; B moves up to row 2, since the refused X leaves no
    // gap.
    ASSERT_EQ(dst.Rows(), 3);
    const auto first = dst.RowObject<Line>(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, QStringLiteral("A"));
    EXPECT_EQ(first->amount, 2.0);
    EXPECT_EQ(first->price, 99.5);
    EXPECT_FALSE(first->remark);  // the source has no Remark column
    EXPECT_EQ(dst.RowObject<Line>(2)->code, QStringLiteral("B"));
    // The refused row loses its selection and turns red, while the copied rows stay selected.
    EXPECT_FALSE(src.IsSelected(2));
    EXPECT_EQ(src.CellBackColor(2, 1), QColor(Qt::red));
    EXPECT_TRUE(src.IsSelected(1));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("成功导入2条记录!\r\n以下编码 X 在系统中的基本商品资料不存在，无法导入"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Information);
}

TEST_F(GridCopyRows, WithoutLookUpOnlySharedColumnsCome)
{
    // Amount is the one key both grids have. The source calls its codes Code, not CLCode, so the
    // target's code cell stays empty.
    Shape(src, {"Code", "Spec", "Amount:5"});
    Fill(src, {{"A", "L", "2"}, {"B", "M", "5"}});
    src.SetIsSelected(2, true);

    // With 0 no code is looked up; the line is built from the copied cells, which fromRow confirms
    // below.
    GridCopySrcToDst(src, dst, 0);

    ASSERT_EQ(dst.Rows(), 2);
    EXPECT_EQ(RowTexts(dst, 1, 1), (QStringList{"", "5", ""}));  // no CLCode in the source
    ASSERT_TRUE(dst.RowObject<Line>(1));
    EXPECT_TRUE(dst.RowObject<Line>(1)->fromRow);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("成功导入1条记录!"));
}

TEST_F(GridCopyRows, NothingSelectedCopiesNothingAndSaysNothing)
{
    Shape(src, {"CLCode"});
    Fill(src, {{"A"}});
    // Cleared explicitly, so that the test does not depend on which row a newly filled grid has
    // selected.
    src.SetIsSelected(1, false);
    GridCopySrcToDst(src, dst, 1);
    EXPECT_EQ(dst.Rows(), 1);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
}

// Covers choosing rows from one grid into another and giving them back. Source row r holds code Cr
// and price r, so a text in the target tells which row it came from. The third argument of
// GridSelSrcToDst lets rows other than leaves through; the fourth removes the source rows instead
// of hiding them.
class GridSelRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        Shape(src, {"Code", "Name", "Price:5"});
        Shape(dst, {"Code", "Price:5", "Extra"});
        for (int i = 1; i <= 8; ++i)
            Fill(src, {{QStringLiteral("C%1").arg(i), QStringLiteral("N%1").arg(i), QString::number(i)}});
    }
    // Clears the whole selection first, so that exactly the given rows are selected whatever an
    // earlier step left behind.
    void Select(std::initializer_list<int> rows)
    {
        for (int r = src.FixedRows(); r < src.Rows(); ++r)
            src.SetIsSelected(r, false);
        for (int r : rows)
            src.SetIsSelected(r, true);
    }
    grid::Grid src;
    grid::Grid dst;
};

TEST_F(GridSelRows, CopiesBackwardsHidesSourceRowsAndTakesThemBack)
{
    Select({2, 4, 7});
    GridSelSrcToDst(src, dst, true, false);

    ASSERT_EQ(dst.Rows(), 4);
    // The selection is walked from the bottom up, so rows 2, 4 and 7 arrive as C7, C4, C2. Name is
    // not a column of the target and is dropped; Extra stays empty.
    EXPECT_EQ(RowTexts(dst, 1, 1), (QStringList{"C7", "7", ""}));
    EXPECT_EQ(dst.TextMatrix(2, 1), QStringLiteral("C4"));
    EXPECT_EQ(dst.TextMatrix(3, 1), QStringLiteral("C2"));
    EXPECT_EQ(dst.CellData(1, 1).toInt(), 7);
    for (int r : {2, 4, 7})
        EXPECT_TRUE(src.RowHidden(r));
    // Copying only hides: the heading and all eight rows are still there, and the row numbers stay
    // valid for the way back.
    EXPECT_EQ(src.Rows(), 9);

    for (int r = 1; r < dst.Rows(); ++r)
        dst.SetIsSelected(r, true);
    GridSelDstToSrc(dst, src);
    EXPECT_EQ(dst.Rows(), 1);
    for (int r = 1; r < src.Rows(); ++r)
        EXPECT_FALSE(src.RowHidden(r)) << r;
}

TEST_F(GridSelRows, CodesAlreadyThereAreShownNotAdded)
{
    // Written in lower case on purpose: c3 must count as the same code as C3, or a second row
    // would be added.
    Fill(dst, {{"c3", "3", ""}});
    dst.SetRowHidden(1, true);
    // The copy round has to leave the source whole at 9 rows, since the move round then takes C3
    // away and leaves 8. Row 3 is by then the former row 4, which must be visible as well.
    for (const bool move : {false, true}) {
        Select({3});
        GridSelSrcToDst(src, dst, true, move);
        EXPECT_EQ(dst.Rows(), 2);
        EXPECT_FALSE(dst.RowHidden(1));
        EXPECT_EQ(src.Rows(), move ? 8 : 9);
        EXPECT_FALSE(src.RowHidden(3));
    }
}

TEST_F(GridSelRows, OnlyLeavesUnlessAllAndMoveRemoves)
{
    // 1 top, 2 child with a child (3), 4 leaf, 5 top without children
    const int levels[] = {0, 1, 2, 1, 0};
    for (int r = 1; r <= 5; ++r) {
        src.SetIsSubtotal(r, true);
        src.SetRowOutlineLevel(r, levels[r - 1]);
    }
    Select({1, 2, 3, 4, 5});
    GridSelSrcToDst(src, dst, false, false);
    QStringList codes;
    for (int r = 1; r < dst.Rows(); ++r)
        codes << dst.TextMatrix(r, 1);
    // Of the five selected rows just the leaves below another row arrive, bottom first. C5 has no
    // children but stands at the top level, so it is left out like the parents C1 and C2.
    EXPECT_EQ(codes, (QStringList{"C4", "C3"}));
    EXPECT_EQ(src.Rows(), 9);
    EXPECT_TRUE(src.RowHidden(3));
    EXPECT_FALSE(src.RowHidden(2));

    // Now a parent is let through and moved: C1 goes behind the two leaves as row 3, and the
    // source shrinks from 9 rows to 8, with C2 in first place.
    Select({1});
    GridSelSrcToDst(src, dst, true, true);
    EXPECT_EQ(dst.TextMatrix(3, 1), QStringLiteral("C1"));
    EXPECT_EQ(src.Rows(), 8);
    EXPECT_EQ(src.TextMatrix(1, 1), QStringLiteral("C2"));
}

}  // namespace
