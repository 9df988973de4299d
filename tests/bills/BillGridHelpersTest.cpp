// The bill window's detail grids: anti-counterfeit codes kept in step with
// the grid, review rows shown, and the selection helpers.
#include "bills/BillGridHelpers.h"
#include "bills/clsOrder.h"
#include "grids/GridDelete.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "tests/bills/PostingSupport.h"

#include <initializer_list>
#include <QLatin1String>
#include <QLineEdit>
#include <QString>
#include <QStringList>

namespace {

// A grid with the given column keys after one fixed column and row.
void keyed(grid::Grid& g, std::initializer_list<const char*> keys)
{
    // Column 0 is the fixed one and gets no key, so the first key lands on column 1. One row,
    // itself fixed, means the grid starts without data rows.
    g.SetCols(static_cast<int>(keys.size()) + 1);
    g.SetFixedCols(1);
    g.SetFixedRows(1);
    g.SetRows(1);
    int col = 1;
    for (const char* k : keys)
        g.SetColKey(col++, QLatin1String(k));
}

// The rows below the fixed ones as text, cells from column 1 joined with '|', so a whole grid
// compares against a list of strings. An empty cell still leaves its separator.
QStringList rowsOf(const grid::Grid& g)
{
    QStringList rows;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < g.Cols(); ++c)
            cells << g.TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

class DetailGridTest : public posting::PostingTest {
protected:
    // A bill of type 41 with nothing but its code set; the tests here tell bills apart by that
    // code.
    clsOrder bill(const char* code)
    {
        clsOrder o;
        o.SetOrderType(41);
        o.Code = QLatin1String(code);
        return o;
    }
};

TEST_P(DetailGridTest, AntiCounterfeitCodesFollowTheGrid)
{
    grid::Grid g;
    keyed(g, {"BillCode", "CLCode", "BarCode", "AntiCode", "Amount"});
    // One fixed row and three data rows. The cells go in from column 2, so BillCode in column 1
    // stays blank and the S1 read back later has to come from the bill.
    g.SetRows(4);
    const char* cells[3][4] = {{"G1", "690001", "A-1", "1"}, {"", "", "", ""}, {"G2", "690002", "A-2", "2.5件"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            g.SetTextMatrix(r + 1, c + 2, QString::fromUtf8(cells[r][c]));
    // One stale code of the bill being saved and one of another bill. The count of 3 after the
    // save shows that OLD was replaced, as keeping it would give 4.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, AntiCode) Values ('S1', 'OLD', 'X')")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_IOCKCJBAnti (BillCode, CLCode, AntiCode) Values ('S2', 'KEEP', 'Y')")));

    ASSERT_TRUE(SaveDetail(acc(), g, bill("S1")));
    // Every grid row, the blank one too; another bill's codes stay.
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti Where BillCode='S1'")).toInt(), 3);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti Where BillCode='S2'")).toInt(), 1);

    grid::Grid shown;
    keyed(shown, {"BillCode", "CLCode", "BarCode", "AntiCode", "Amount"});
    ASSERT_TRUE(LoadDetail(acc(), shown, bill("S1")));
    // Amounts come back as numbers: the blank cell as 0, and "2.5件" as 2.5 without its unit.
    EXPECT_EQ(rowsOf(shown), (QStringList{QStringLiteral("S1|G1|690001|A-1|1"), QStringLiteral("S1||||0"),
                                          QStringLiteral("S1|G2|690002|A-2|2.5")}));

    // A grid with fixed rows only takes every code of the bill away.
    grid::Grid empty;
    keyed(empty, {"CLCode", "BarCode", "AntiCode", "Amount"});
    ASSERT_TRUE(SaveDetail(acc(), empty, bill("S1")));
    // This grid still holds the three rows of the load above, so the check also shows that loading
    // an empty bill removes old rows.
    ASSERT_TRUE(LoadDetail(acc(), shown, bill("S1")));
    EXPECT_EQ(shown.Rows(), shown.FixedRows());

    // A grid without a needed column fails and is logged.
    grid::Grid lacking;
    // AntiCode and Amount are missing here. The one data row is blank, yet the save must still
    // report failure.
    keyed(lacking, {"CLCode", "BarCode"});
    lacking.SetRows(2);
    EXPECT_FALSE(SaveDetail(acc(), lacking, bill("S1")));
}

TEST_P(DetailGridTest, ReviewRowsShowEmptyCellsForEmptyFields)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthMan, AuthDate, AuthCont) "
                                             "Values (7, 'S1', '王经理', '2026-03-15', '同意')")));
    // AuthDate and AuthCont stay NULL in this row, which must show as empty cells. The row of S9
    // below must not appear at all.
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthMan) Values (8, 'S1', '李会计')")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthMan) Values (9, 'S9', '别的')")));
    grid::Grid g;
    keyed(g, {"ID", "BillCode", "AuthMan", "AuthDate", "AuthCont", "AuthMemo"});
    g.SetRows(5);  // rows left from another bill go
    ASSERT_TRUE(LoadOrderAuth(acc(), g, bill("S1")));
    // The four data rows set above shrink to the two of S1. AuthMemo, which no insert fills, is
    // the empty cell at the end of each row.
    EXPECT_EQ(rowsOf(g), (QStringList{QStringLiteral("7|S1|王经理|2026-03-15|同意|"), QStringLiteral("8|S1|李会计|||")}));
}

INSTANTIATE_TEST_SUITE_P(Backends, DetailGridTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

TEST(SelectionHelpers, SelectAllTextOfAGrid)
{
    // Selecting everything takes a data row and both permissions; each of the last three cases
    // takes one of these away.
    struct Case {
        int rows;
        bool allowSelection;
        bool allowBig;
        bool selects;
    } const cases[] = {
        {4, true, true, true},
        {1, true, true, false},  // fixed rows only
        {4, true, false, false},
        {4, false, true, false},
    };
    for (const auto& c : cases) {
        grid::Grid g;
        keyed(g, {"A", "B", "C"});
        g.SetRows(c.rows);
        g.SetAllowSelection(c.allowSelection);
        g.SetAllowBigSelection(c.allowBig);
        g.Select(1, 1);
        SelectAllText(g);
        // The selection must run from the first data cell to the last cell: with 4 rows and 4
        // columns, from (1, 1) to (3, 3). The extra tests on the row count below keep a grid of
        // fixed rows from passing as fully selected.
        const bool all = g.Row() == 1 && g.Col() == 1 && g.RowSel() == g.Rows() - 1 && g.ColSel() == g.Cols() - 1;
        EXPECT_EQ(all && c.rows > 1 && g.RowSel() > 1, c.selects) << c.rows << c.allowSelection << c.allowBig;
    }
}

TEST(SelectionHelpers, SelectAllTextOfATextBox)
{
    QLineEdit edit(QStringLiteral("镜片A"));
    // The cursor starts inside the text, so selecting from the cursor to the end would miss the
    // first character.
    edit.setCursorPosition(1);
    SelectAllText(edit);
    EXPECT_EQ(edit.selectionStart(), 0);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("镜片A"));
}

TEST(SelectionHelpers, SelectChildRowsReachesEveryDescendant)
{
    // 1 A (node), 2 A1 (node), 3 A1a, 4 A2, 5 B (node without children), 6 C
    grid::Grid g;
    keyed(g, {"Name"});
    g.SetRows(7);
    // Indexed by grid row, so the first entry stands for the fixed row and is not used. Row 6 is
    // the only one that is not a subtotal.
    const int levels[] = {0, 0, 1, 2, 1, 0, 0};
    for (int r = 1; r <= 6; ++r) {
        g.SetIsSubtotal(r, r != 6);
        g.SetRowOutlineLevel(r, levels[r]);
    }
    auto selected = [&] {
        QList<int> rows;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.IsSelected(r))
                rows << r;
        return rows;
    };
    SelectChildRows(g, true);
    EXPECT_TRUE(selected().isEmpty());  // nothing selected, nothing changes
    g.SetIsSelected(1, true);
    SelectChildRows(g, true);
    // Row 3 lies two levels below row 1 and is reached too. Row 5 is back at level 0, which ends
    // the subtree.
    EXPECT_EQ(selected(), (QList<int>{1, 2, 3, 4}));
    // A node without children and a plain row add nothing.
    for (int r = 1; r <= 4; ++r)
        g.SetIsSelected(r, false);
    g.SetIsSelected(5, true);
    g.SetIsSelected(6, true);
    SelectChildRows(g, true);
    EXPECT_EQ(selected(), (QList<int>{5, 6}));
    // The state false clears the subtree of a selected row.
    for (int r = 1; r <= 6; ++r)
        g.SetIsSelected(r, true);
    g.SetIsSelected(6, false);
    g.SetIsSelected(5, false);
    SelectChildRows(g, false);
    // Row 1 keeps its own selection, as only the rows beneath it are cleared. Rows 2 to 4 were
    // selected themselves when the call began.
    EXPECT_EQ(selected(), QList<int>{1});
}

}  // namespace
