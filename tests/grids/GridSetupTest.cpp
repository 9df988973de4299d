// Setting grids up from their definitions, saving widths, hiding columns.
#include "grids/GridSetup.h"
#include "platform/grid/Grid.h"
#include "tests/grids/GridDb.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

using namespace testgrids;

namespace {

// Builds grids from definitions held in a database and checks what reaches them, once per backend.
// Define writes list 12 and its columns to the tables, then loads them into the shared cache
// gColGridDisp; after that InitGrid shapes a grid by list number. Other tests save widths back, or
// put the same definition onto grids that already have columns. The rights test also depends on
// the shared gDicParm and gDicPerm, which it fills itself.
class GridSetup : public GridDb {
protected:
    void Define(int fixRows)
    {
        // The 320 comes back as the grid's minimum row height.
        AddList(12, fixRows, 320, 1);
        // The order here gives columns 1 to 5. The closing 1 on Remark hides it. Secret states
        // only a width, and the first test expects it to come out with data type 8, alignment 1
        // and no format.
        AddCols(12, {{"Code", "编号", 1200, 8, 1},
                     {"Amount", "数量", 900, 5, 7, "#,##0.00"},
                     {"CostPrice", "成本价", 900, 5, 7, "0.00"},
                     {"Remark", "备注", 2000, 8, 4, "", 1},
                     {"Secret", "密", 800}});
        // Has to follow the inserts, because it reads the definitions from the tables.
        InitGridDispFromDB();
    }
    // Keys come in column order, so a comparison checks positions as well as visibility. Starting
    // at FixedCols leaves out the row number column.
    QStringList Shown(const grid::Grid& g)
    {
        QStringList keys;
        for (int c = g.FixedCols(); c < g.Cols(); ++c)
            if (!g.ColHidden(c))
                keys << g.ColKey(c);
        return keys;
    }
    grid::Grid g;
};

TEST_P(GridSetup, ColumnsTakeTheirPlaceAndFormat)
{
    for (int fixRows : {1, 2}) {
        // The cache and both tables are emptied so that the second pass sees only its own
        // definition of list 12, not the one with a single fixed row.
        gColGridDisp.clear();
        ASSERT_TRUE(sys().Execute(QStringLiteral("DELETE FROM GridList")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("DELETE FROM GridDisp")));
        Define(fixRows);
        // Nine rows beforehand prove that InitGrid cuts the grid down to its heading rows.
        g.SetRows(9);
        InitGrid(g, 12);

        EXPECT_EQ(g.Tag(), QStringLiteral("12"));
        // Five defined columns and the fixed column 0.
        EXPECT_EQ(g.Cols(), 6);
        EXPECT_EQ(g.FixedCols(), 1);
        EXPECT_EQ(g.Rows(), fixRows);
        EXPECT_EQ(g.FixedRows(), fixRows);
        EXPECT_EQ(g.ColWidth(0), 250);
        EXPECT_EQ(g.RowHeightMin(), 320);
        EXPECT_TRUE(g.WordWrap());
        EXPECT_EQ(g.MergeCells(), grid::Merge::FixedOnly);
        struct Want {
            const char* key;
            int width, dataType, alignment;
            const char* format;
            bool hidden;
        } wants[] = {{"Code", 1200, 8, 1, "", false},      {"Amount", 900, 5, 7, "#,##0.00", false},
                     {"CostPrice", 900, 5, 7, "0.00", false}, {"Remark", 2000, 8, 4, "", true},
                     {"Secret", 800, 8, 1, "", false}};
        for (int c = 1; c <= 5; ++c) {
            const Want& w = wants[c - 1];
            EXPECT_EQ(g.ColKey(c), QString::fromLatin1(w.key));
            EXPECT_EQ(g.ColWidth(c), w.width);
            EXPECT_EQ(g.ColDataType(c), w.dataType);
            EXPECT_EQ(g.ColAlignment(c), w.alignment);
            EXPECT_EQ(g.ColFormat(c), QString::fromLatin1(w.format));
            EXPECT_EQ(g.ColHidden(c), w.hidden);
            EXPECT_EQ(g.FixedAlignment(c), grid::Align::CenterCenter);
            EXPECT_TRUE(g.MergeCol(c));
            // With two heading rows the caption stands in both, and equal neighbours can merge
            // under the row and column merge flags.
            for (int r = 0; r < fixRows; ++r)
                EXPECT_EQ(g.TextMatrix(r, c), FindGridDisp(12)->Item(c)->Caption);
        }
        for (int r = 0; r < fixRows; ++r) {
            // A single heading row gets 350, two get 250 each, which is below the minimum height
            // of 320 and still reads back as 250.
            EXPECT_EQ(g.RowHeight(r), fixRows == 1 ? 350 : 250);
            EXPECT_TRUE(g.MergeRow(r));
        }
    }
}

TEST_P(GridSetup, GridTypeWithoutDefinitionGetsDefaultsAndIsCached)
{
    // No records exist for 77, so only column 0 and one heading row result.
    InitGrid(g, 77);
    EXPECT_EQ(g.Cols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.RowHeightMin(), 300);
    EXPECT_FALSE(g.WordWrap());
    ASSERT_TRUE(FindGridDisp(77));
    InitGrid(g, 0);  // nothing
    EXPECT_EQ(g.Tag(), QStringLiteral("77"));
}

TEST_P(GridSetup, CompanionGridKeepsItsRows)
{
    Define(1);
    g.SetCols(3);
    // Leaves one ordinary row and no heading, the shape of a strip that accompanies another grid.
    g.SetRows(0);
    g.SetFixedRows(0);
    g.SetRows(1);
    g.SetTextMatrix(0, 1, QStringLiteral("12"));
    // With false the columns take keys and formats, but no heading row is made and no caption is
    // written: the text in cell (0, 1) would otherwise become 编号.
    InitGrid(g, 12, false);
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.FixedRows(), 0);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("12"));
    EXPECT_EQ(g.ColKey(2), QStringLiteral("Amount"));
    EXPECT_EQ(g.ColFormat(2), QStringLiteral("#,##0.00"));
}

// Whether a user sees the cost and confidential columns, at set-up and after
// the widths were saved (the grid keeps the command id it was set up with).
TEST_P(GridSetup, HiddenColumnsByRightsStayHiddenAfterWidthsAreSaved)
{
    Define(1);
    // The entry's name ends in the list number, and its value names the columns to hide, each
    // closed by a bar.
    gDicParm.insert(QStringLiteral("fieldcrypt12"), QStringLiteral("Secret|Code|"));
    // Denying the cost right hides CostPrice; denying command 1401 hides Secret and Code. In the
    // fourth case the same denial hides nothing, since the grid was set up with command 0. Remark
    // is missing from every expected list because its definition hides it.
    struct Case {
        bool denyCost;
        bool denyCrypt;
        int commandId;
        QStringList shown;
    } cases[] = {
        {false, false, 1401, {"Code", "Amount", "CostPrice", "Secret"}},
        {true, false, 1401, {"Code", "Amount", "Secret"}},
        {false, true, 1401, {"Amount", "CostPrice"}},
        {false, true, 0, {"Code", "Amount", "CostPrice", "Secret"}},
        {true, true, 1401, {"Amount"}},
    };
    for (const Case& c : cases) {
        // Denials from the case before would otherwise add up.
        gDicPerm.clear();
        if (c.denyCost)
            Deny(kCostRightCommand, 6);
        if (c.denyCrypt)
            Deny(1401, 6);
        // A new grid for each case, so that no hidden flag or command id carries over.
        grid::Grid page;
        InitGrid(page, 12, true, c.commandId);
        EXPECT_EQ(Shown(page), c.shown);
        // This call passes no command id, so the columns can stay hidden only through what the
        // grid itself holds.
        SaveGridColWidth(&page, 12);
        EXPECT_EQ(Shown(page), c.shown) << "after saving widths";
    }
}

TEST_P(GridSetup, SavedWidthsShowInTheNextGridOfTheType)
{
    Define(1);
    InitGrid(g, 12);
    g.SetColWidth(1, 1800);
    g.SetColWidth(4, 2500);  // hidden columns keep their width too
    // A quote in the key would end an SQL string early if it were pasted in as it is. The key also
    // matches no stored column.
    g.SetColKey(5, QStringLiteral("O'Brien"));
    // The widths go in one commit, not one a column.
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
    SaveGridColWidth(&g, 12);
    // The hook refers to the local list, so it is removed before that list goes out of scope, and
    // the queries below are not recorded.
    db::Connection::SetStatementHook({});
    // At least one update for each of the 6 - 1 = 5 columns, the hidden one and the renamed one
    // included.
    EXPECT_GE(sent.filter(QStringLiteral("Update GridDisp")).size(), g.Cols() - g.FixedCols());
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^COMMIT"), QRegularExpression::CaseInsensitiveOption)).size(), 1)
        << sent.join(QLatin1Char('\n')).toStdString();
    grid::Grid next;
    InitGrid(next, 12);
    EXPECT_EQ(next.ColWidth(1), 1800);
    EXPECT_EQ(next.ColWidth(4), 2500);
    // Still five records: the unknown key O'Brien added none.
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM GridDisp")).toInt(), 5);
}

TEST_P(GridSetup, DefinitionGoesOntoAGridWhoseColumnsWereMoved)
{
    Define(1);
    InitGrid(g, 12);
    // The order is now Amount, CostPrice, Remark, Code, Secret, so the width set next on column 4
    // belongs to Code.
    g.SetColPosition(1, 4);  // Code now last but one
    g.SetColWidth(4, 1700);
    RefreshGridDisp(g, 12);
    QStringList keys;
    for (int c = 1; c < g.Cols(); ++c)
        keys << g.ColKey(c);
    EXPECT_EQ(keys, (QStringList{"Code", "Amount", "CostPrice", "Remark", "Secret"}));
    EXPECT_EQ(g.MergeCells(), grid::Merge::FixedOnly);

    // A grid lacking the third column: the first two are placed, the rest left.
    grid::Grid other;
    other.SetCols(4);
    other.SetColKey(1, QStringLiteral("Amount"));
    other.SetColKey(2, QStringLiteral("Remark"));
    other.SetColKey(3, QStringLiteral("Code"));
    // Code moves from 3 to 1, which pushes Amount to 2 and Remark to 3. CostPrice is not found, so
    // placing ends there.
    FindGridDisp(12)->UpdateGridDispEx(&other);
    EXPECT_EQ(other.ColKey(1), QStringLiteral("Code"));
    EXPECT_EQ(other.ColKey(2), QStringLiteral("Amount"));
    EXPECT_EQ(other.ColKey(3), QStringLiteral("Remark"));
    EXPECT_EQ(other.TextMatrix(0, 1), QStringLiteral("编号"));
    // The early end leaves the merge mode at Never, but drawing must be on again or the grid would
    // stay unpainted.
    EXPECT_EQ(other.MergeCells(), grid::Merge::Never);
    EXPECT_TRUE(other.Redraw());
}

// A grid whose columns stand in the definition's order takes the settings
// and captions where its columns stand; its rows and shape stay.
TEST_P(GridSetup, DefinitionGoesOntoColumnsWhereTheyStand)
{
    Define(2);
    grid::Grid other;
    other.SetCols(4);  // the definition's first three columns only
    other.SetFixedCols(1);
    other.SetRows(5);
    other.SetFixedRows(2);
    // Column 0 is not part of the definition, so its width must survive; InitGrid would have made
    // it 250.
    other.SetColWidth(0, 600);
    other.SetTextMatrix(3, 1, QStringLiteral("A-1"));
    FindGridDisp(12)->CreatePage(12);
    // The columns have no keys yet, so they are matched by position alone; the definition's last
    // two have no place here.
    FindGridDisp(12)->UpdateGridDisp(other);

    EXPECT_EQ(other.Cols(), 4);
    EXPECT_EQ(other.Rows(), 5);
    EXPECT_EQ(other.FixedRows(), 2);
    EXPECT_EQ(other.ColWidth(0), 600);
    EXPECT_EQ(other.TextMatrix(3, 1), QStringLiteral("A-1"));
    const QString captions[] = {"编号", "数量", "成本价"};
    for (int c = 1; c <= 3; ++c)
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(other.TextMatrix(r, c), captions[c - 1]) << r << "," << c;
    EXPECT_EQ(other.ColKey(2), QStringLiteral("Amount"));
    EXPECT_EQ(other.ColWidth(2), 900);
    EXPECT_EQ(other.ColFormat(2), QStringLiteral("#,##0.00"));
    EXPECT_EQ(other.ColAlignment(2), 7);
    EXPECT_EQ(other.RowHeight(0), 250);
    EXPECT_EQ(other.RowHeight(1), 250);
    EXPECT_EQ(other.RowHeightMin(), 320);
    EXPECT_TRUE(other.WordWrap());
    EXPECT_EQ(other.MergeCells(), grid::Merge::FixedOnly);
}

INSTANTIATE_TEST_SUITE_P(Backends, GridSetup, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
