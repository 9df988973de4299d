// Row, cell and column operations on one grid.
#include "grids/GridRowOps.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

using namespace testgrids;

namespace {

// Tries the single-grid operations one after another: ticking a column, summing it, opening the
// editor by key, adding rows, hiding columns and adding records. The plain tests build a new grid
// for each case and need no database. The record tests further down use a fixture with an Items
// table, because there a new grid row must go together with a new database record, and they check
// both sides.
TEST(GridRowOps, SelectGridByColTicksClearsAndInverts)
{
    // The flag column may hold several spellings of true and false. Inverting reads -1 as true,
    // and 0 and the empty text as false, and writes back the words True or False.
    const QStringList start{"True", "0", "False", "-1", ""};
    // Modes are matched without regard to case. An unknown one such as "all" leaves the cells as
    // they were.
    struct Case {
        const char* mode;
        QStringList want;
    } cases[] = {
        {"SelAll", {"True", "True", "True", "True", "True"}},
        {"unselall", {"False", "False", "False", "False", "False"}},
        {"UnSel", {"False", "True", "True", "False", "True"}},
        {"all", start},
    };
    for (const Case& c : cases) {
        grid::Grid g;
        Shape(g, {"Code", "IsUse:11"});
        for (const QString& s : start)
            Fill(g, {{"A", s}});
        g.SetIsSubtotal(2, true);  // node rows are ticked too
        g.SetRowHidden(3, true);   // and so are hidden rows
        SelectGridByCol(g, QString::fromLatin1(c.mode), QStringLiteral("IsUse"));
        QStringList got;
        for (int r = 1; r < g.Rows(); ++r)
            got << g.TextMatrix(r, 2);
        EXPECT_EQ(got, c.want) << c.mode;
    }
}

TEST(GridRowOps, InvertingStopsAtACellThatIsNoTruthValue)
{
    grid::Grid g;
    Shape(g, {"IsUse:11"});
    Fill(g, {{"True"}, {"maybe"}, {"False"}});
    SelectGridByCol(g, QStringLiteral("unsel"), QStringLiteral("IsUse"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("False"));
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("maybe"));
    // Row 3 would read True if the loop had gone on after "maybe". Row 1 keeps its new value, so a
    // stop in the middle leaves the column partly inverted.
    EXPECT_EQ(g.TextMatrix(3, 1), QStringLiteral("False"));
}

TEST(GridRowOps, ColumnSumLeavesSumRowsOutAndReadsLeadingNumbers)
{
    grid::Grid g;
    Shape(g, {"Code", "Amount:5"});
    // The sum is 12.5 + 3 + 0 + 0 = 15.5: "12.5kg" counts with its leading number, while the empty
    // text and "x" count as 0. With the two sum rows added it would be 46.5.
    Fill(g, {{"A", "12.5kg"}, {"B", "3"}, {"小计：", "15.5"}, {"C", ""}, {"D", "x"}, {"合计：", "15.5"}});
    g.SetIsSubtotal(3, true);
    g.SetIsSubtotal(6, true);
    EXPECT_DOUBLE_EQ(GetGridColSum(g, QStringLiteral("amount")), 15.5);
    // Sum rows of a report carry no node flag: their caption leaves them out all the same.
    g.SetIsSubtotal(3, false);
    g.SetIsSubtotal(6, false);
    EXPECT_DOUBLE_EQ(GetGridColSum(g, QStringLiteral("amount")), 15.5);
    // A key without a column gives 0 and not an error.
    EXPECT_DOUBLE_EQ(GetGridColSum(g, QStringLiteral("Missing")), 0);
}

TEST(GridRowOps, BackspaceAndBareDeleteOpenTheEditorEmpty)
{
    // Key 8 is Backspace, 46 is Delete and 65 is the letter A. Shift does not matter for
    // Backspace, but Delete opens the editor only without Shift or Ctrl.
    struct Case {
        int key;
        int shift;
        bool opens;
    } cases[] = {{8, 0, true}, {8, grid::Shift::ShiftKey, true}, {46, 0, true},
                 {46, grid::Shift::ShiftKey, false}, {46, grid::Shift::Ctrl, false}, {65, 0, false}};
    for (const Case& c : cases) {
        grid::Grid g;
        Shape(g, {"Code", "Name"});
        Fill(g, {{"A1", "镜架"}});
        g.SetEditable(grid::Edit::KeyboardMouse);
        g.resize(400, 200);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        g.Select(1, 2);
        GridEditKeyPress(&g, c.key, c.shift);
        EXPECT_EQ(g.IsEditing(), c.opens) << c.key << " " << c.shift;
        if (c.opens) {
            // The editor must start empty although the cell holds a text, as these keys stand for
            // deleting the content.
            EXPECT_EQ(g.EditText(), QString());
        }
        // Passing true gives up the edit, so the old text must still be in the cell afterwards.
        g.FinishEditing(true);
        EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("镜架"));
    }
    QLineEdit notAGrid;
    GridEditKeyPress(&notAGrid, 8, 0);  // nothing happens
}

TEST(GridRowOps, AddRowPlacesTheRowAndTakesTheCurrentHeight)
{
    struct Case {
        int dataRows;
        int current;
        bool after;
        int want;
    } cases[] = {
        {0, 0, true, 1},   // empty grid
        {6, 0, true, 1},   // header row current: first data row
        {6, 5, false, 5},  // before the current row
        {6, 5, true, 6},   // after it
    };
    for (const Case& c : cases) {
        grid::Grid g;
        Shape(g, {"Code"});
        for (int i = 1; i <= c.dataRows; ++i)
            Fill(g, {{QStringLiteral("R%1").arg(i)}});
        // Row 5 exists only when the case has data rows. Its unusual height makes it visible
        // whether a new row copied the height of the current one.
        if (c.dataRows > 0)
            g.SetRowHeight(5, 600);
        g.SetRow(c.current);
        const int before = g.Rows();
        EXPECT_EQ(GridAddRow(&g, c.after), c.want);
        EXPECT_EQ(g.Rows(), before + 1);
        EXPECT_EQ(g.Row(), c.want);
        EXPECT_EQ(g.TextMatrix(c.want, 1), QString());
        if (c.current == 5) {
            EXPECT_EQ(g.RowHeight(c.want), 600);
            // Added before row 5, the new row takes place 5 and pushes R5 to 6. Added after it, R5
            // stays at 5.
            EXPECT_EQ(g.TextMatrix(c.after ? 5 : 6, 1), QStringLiteral("R5"));
        } else {
            EXPECT_NE(g.RowHeight(c.want), 600);  // row 0 current: the grid's own height
        }
    }
    // Without a grid the result is 0, which cannot be mistaken for a new row, as row 0 is the
    // header.
    EXPECT_EQ(GridAddRow(nullptr, true), 0);
}

TEST(GridRowOps, SetColHiddenLeavesColumnZeroAlone)
{
    grid::Grid g;
    Shape(g, {"Code", "Batch"});
    // Column 0 gets a key, so that the test shows it is left visible even when its key is found.
    g.SetColKey(0, QStringLiteral("RowNo"));
    GridSetColHidden(g, QStringLiteral("batch"), true);
    GridSetColHidden(g, QStringLiteral("RowNo"), true);
    GridSetColHidden(g, QStringLiteral("Missing"), true);
    EXPECT_TRUE(g.ColHidden(2));
    EXPECT_FALSE(g.ColHidden(0));
    // Neither the unknown key nor the key of column 0 may hide a neighbouring column instead.
    EXPECT_FALSE(g.ColHidden(1));
    GridSetColHidden(g, QStringLiteral("Batch"), false);
    EXPECT_FALSE(g.ColHidden(2));
}

// Supplies an Items table with a primary key and an empty grid whose columns match its fields,
// apart from OrderNo, which can be read only from the database.
class GridAddRecordTest : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE Items (ID INTEGER NOT NULL PRIMARY KEY, OrderNo INTEGER DEFAULT 0, ObjID INTEGER DEFAULT 0, "
            "Name VARCHAR(50), IsUse INTEGER)")));
        Shape(g, {"ID", "Name", "ObjID", "IsUse:11"});
        g.SetOutlineCol(2);
    }
    grid::Grid g;
};

TEST_P(GridAddRecordTest, FirstRecordOfAnEmptyGridIsATopLevelNode)
{
    ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Items (ID, OrderNo) VALUES (41, 1)")));
    // An empty grid has no current row; the first record is still number 1.
    g.SetRow(-1);
    // The new record gets the next ID after 41, and 7 is stored in its ObjID field.
    const int row = GridAddRecord(g, grid::NodeRelation::NextSibling, sys(), QStringLiteral("Items"),
                                  QStringLiteral("ObjID"), 7);
    ASSERT_EQ(row, 1);
    EXPECT_TRUE(g.IsSubtotal(1));
    EXPECT_EQ(g.RowOutlineLevel(1), 0);
    // The ID is kept as row data as well as in the ID column.
    EXPECT_EQ(g.RowData(1).toInt(), 42);
    EXPECT_EQ(RowTexts(g, 1), (QStringList{"1", "42", "", "7", "0"}));
    auto rs = sys().OpenRecordset(QStringLiteral("SELECT OrderNo, ObjID FROM Items WHERE ID = 42"));
    ASSERT_TRUE(rs && !rs->Eof());
    // The order number follows the place in the grid and not the table, where record 41 already
    // has number 1.
    EXPECT_EQ(rs->Int(QStringLiteral("OrderNo")), 1);
    EXPECT_EQ(rs->Int(QStringLiteral("ObjID")), 7);
}

TEST_P(GridAddRecordTest, NextSiblingGoesAfterTheAnchorsSubtree)
{
    // 1 A, 2 A.1 (child), 3 B, 4 B.1 (child), 5 C
    const char* names[] = {"A", "A.1", "B", "B.1", "C"};
    const int levels[] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        Fill(g, {{QString::number(i + 1), QString::fromUtf8(names[i]), "0", "1"}});
        g.SetIsSubtotal(i + 1, true);
        g.SetRowOutlineLevel(i + 1, levels[i]);
    }
    g.SetRow(1);
    // The last argument makes row 3 the anchor in place of the current row 1. The subtree of B
    // ends at row 4, so the new row becomes 5 and C moves to 6. From row 1 it would have been row
    // 3.
    const int row = GridAddRecord(g, grid::NodeRelation::NextSibling, sys(), QStringLiteral("Items"), QString(),
                                  QVariant(), 3);
    ASSERT_EQ(row, 5);
    EXPECT_EQ(g.TextMatrix(4, 2), QStringLiteral("B.1"));
    EXPECT_EQ(g.TextMatrix(6, 2), QStringLiteral("C"));
    EXPECT_EQ(g.RowOutlineLevel(5), 0);
    EXPECT_EQ(g.TextMatrix(5, 4), QStringLiteral("0"));  // the check box reads false
    // The table was empty, so the new record has ID 1, whatever IDs the grid shows. Its stored
    // order number is 4, one above the anchor row 3, although the row stands at 5.
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT OrderNo FROM Items WHERE ID = 1")).toInt(), 4);
}

TEST_P(GridAddRecordTest, NoRowWhenTheRecordCannotBeWritten)
{
    Fill(g, {{"1", "A", "0", "0"}});
    g.SetIsSubtotal(1, true);
    g.SetRow(1);
    EXPECT_EQ(GridAddRecord(g, grid::NodeRelation::NextSibling, sys(), QStringLiteral("NoSuchTable"), QString(),
                            QVariant()),
              0);
    // A table name with further text behind it is refused like an unknown one: the result is 0, no
    // row is added and the table Items is still there.
    EXPECT_EQ(GridAddRecord(g, grid::NodeRelation::NextSibling, sys(), QStringLiteral("Items; drop table Items"),
                            QString(), QVariant()),
              0);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_TRUE(sys().TableExists(QStringLiteral("Items")));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridAddRecordTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
