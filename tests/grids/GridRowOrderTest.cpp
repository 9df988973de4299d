// Moving rows and writing their order back.
#include "grids/GridRowOrder.h"
#include "grids/GridServices.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QString>
#include <QStringList>

#include <memory>

using namespace testgrids;

namespace {

// Moves rows in a grid of four nodes and compares the order on screen with the order numbers
// stored in the Item table. Reset puts both back to the start, with IDs 11 to 14 on rows 1 to 4
// and stored numbers of 0, so a number other than 0 shows which records a move wrote. Ids then
// reads the grid and Stored the table. The tests also cover moves that must not happen or must be
// undone.
struct RowLine {
    int ID = 0;
    int OrderNo = 0;
};

class GridRowOrder : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Item (ID INTEGER, OrderNo INTEGER, Name VARCHAR(20))")));
        for (int id : {11, 12, 13, 14})
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Item VALUES (?, 0, ?)"), {id, QStringLiteral("N%1").arg(id)}));
        Reset();
    }
    // Four level-0 nodes 11 to 14 in order; no order numbers stored.
    void Reset()
    {
        ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE Item SET OrderNo = 0")));
        Shape(g, {"ID", "OrderNo", "Name"});
        Fill(g, {{"11", "", "N11"}, {"12", "", "N12"}, {"13", "", "N13"}, {"14", "", "N14"}});
        for (int r = 1; r <= 4; ++r)
            g.SetIsSubtotal(r, true);
    }
    // ID: OrderNo of every record, by ID.
    QStringList Stored()
    {
        QStringList out;
        auto rs = sys().OpenRecordset(QStringLiteral("SELECT ID, OrderNo FROM Item ORDER BY ID"));
        for (; !rs->Eof(); rs->MoveNext())
            out << rs->Text("ID") + ":" + rs->Text("OrderNo");
        return out;
    }
    QStringList Ids()
    {
        QStringList ids;
        for (int r = 1; r < g.Rows(); ++r)
            ids << g.TextMatrix(r, 1);
        return ids;
    }
    grid::Grid g;
};

TEST_P(GridRowOrder, NodeMovesRenumberTheRowsThatChangedPlace)
{
    // Move types are 2 for up, 3 for down, 4 for first and 5 for last. Only rows between the old
    // and the new place are written: moving row 2 to the end numbers 13, 14 and 12 as 2, 3 and 4,
    // while record 11 keeps 0.
    struct Case {
        int current, moveType;
        QStringList ids;
        QStringList stored;
    } cases[] = {
        {3, 2, {"11", "13", "12", "14"}, {"11:0", "12:3", "13:2", "14:0"}},  // up
        {1, 2, {"11", "12", "13", "14"}, {"11:0", "12:0", "13:0", "14:0"}},  // up on the first row
        {4, 3, {"11", "12", "13", "14"}, {"11:0", "12:0", "13:0", "14:0"}},  // down on the last
        {2, 5, {"11", "13", "14", "12"}, {"11:0", "12:4", "13:2", "14:3"}},  // last
        {3, 4, {"13", "11", "12", "14"}, {"11:2", "12:3", "13:1", "14:0"}},  // first
        {2, 9, {"11", "12", "13", "14"}, {"11:0", "12:0", "13:0", "14:0"}},  // no such move
    };
    for (const Case& c : cases) {
        Reset();
        g.SetRow(c.current);
        ProcGridMove(g, c.moveType, true, &sys(), "Item");
        EXPECT_EQ(Ids(), c.ids) << c.current << "/" << c.moveType;
        EXPECT_EQ(Stored(), c.stored) << c.current << "/" << c.moveType;
        // After Reset row n holds ID 10 + n, so this finds the moved row by its ID wherever it
        // went.
        EXPECT_EQ(g.TextMatrix(g.Row(), 1), QString::number(10 + c.current)) << "the moved row stays current";
    }
}

TEST_P(GridRowOrder, OrderNumbersFromObjectsRowDataOrTheIdColumn)
{
    // The row type is registered so that a row's object can supply its ID and take the new order
    // number.
    grids::RegisterRowRecord<RowLine>();
    auto line = std::make_shared<RowLine>();
    line->ID = 14;
    // Each row gets its ID from another source. The object's 14 goes before the text 11 in row 1,
    // the row data 13 goes before the text 99 in row 2, and row 3 has only its text, 12.
    g.SetRowObject(1, line);
    g.SetRowData(2, 13);
    g.SetTextMatrix(2, 1, "99");
    g.SetTextMatrix(3, 1, "12");
    RefreshOrderNo(g, 0, 3, true, &sys(), "Item");
    // Record 11 keeps 0 because no row in the range stands for it any more. The range starts at
    // the header row, which takes no number.
    EXPECT_EQ(Stored(), (QStringList{"11:0", "12:3", "13:2", "14:1"}));
    EXPECT_EQ(line->OrderNo, 1);
    EXPECT_EQ(RowTexts(g, 3, 0).first(), "3");

    // With writing off no database is passed: row 4 gets its number on screen and the stored
    // numbers stay.
    RefreshOrderNo(g, 4, 0, false, nullptr, "");
    EXPECT_EQ(g.TextMatrix(4, 0), "4");
    EXPECT_EQ(Stored(), (QStringList{"11:0", "12:3", "13:2", "14:1"}));
}

TEST_P(GridRowOrder, GoingToAPlaceRewritesEveryOrderNumber)
{
    g.SetRow(2);
    EXPECT_TRUE(GridGotoPos(g, "Bottom", sys(), "Item"));
    EXPECT_EQ(Ids(), (QStringList{"11", "13", "14", "12"}));
    EXPECT_EQ(g.Row(), 4);
    // Record 11 is numbered too, although its row did not move. This differs from ProcGridMove,
    // which left such rows at 0.
    EXPECT_EQ(Stored(), (QStringList{"11:1", "12:4", "13:2", "14:3"}));
    EXPECT_EQ(g.TextMatrix(4, 2), "4");

    EXPECT_TRUE(GridGotoPos(g, "next", sys(), "Item"));  // already last: stays, all rewritten
    EXPECT_EQ(g.Row(), 4);

    // A row whose ID is no number: nothing moves and nothing is written.
    g.SetTextMatrix(1, 1, "x");
    g.SetRow(3);
    // The bad ID is in row 1 and not in the row being moved. It still stops the move, because the
    // order number of that row would have to be written as well.
    EXPECT_FALSE(GridGotoPos(g, "top", sys(), "Item"));
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(Stored(), (QStringList{"11:1", "12:4", "13:2", "14:3"}));
}

TEST_P(GridRowOrder, GoingToAPlaceWithoutADataRowMovesNothing)
{
    // Row 0 is the header and -1 means no current row. Neither may be moved, and the header text
    // must stay in its place.
    for (const int current : {0, -1}) {
        SCOPED_TRACE(current);
        Reset();
        g.SetRow(current);
        EXPECT_FALSE(GridGotoPos(g, "next", sys(), "Item"));
        EXPECT_EQ(g.TextMatrix(0, 1), "ID");
        EXPECT_EQ(Ids(), (QStringList{"11", "12", "13", "14"}));
        EXPECT_EQ(Stored(), (QStringList{"11:0", "12:0", "13:0", "14:0"}));
    }
}

TEST_P(GridRowOrder, AMoveThatCannotBeWrittenIsTakenBack)
{
    // Record 13 is gone (another user deleted it): no order can be stored for it.
    ASSERT_TRUE(sys().Execute(QStringLiteral("DELETE FROM Item WHERE ID = 13")));
    const QStringList stored{"11:0", "12:0", "14:0"};
    // Both moves bring row 13 up to place 2, so its missing record has to be numbered and the
    // write fails.
    for (const int moveType : {5, 3}) {
        SCOPED_TRACE(moveType);
        Reset();
        g.SetRow(2);
        EXPECT_FALSE(ProcGridMove(g, moveType, true, &sys(), "Item"));
        EXPECT_EQ(Ids(), (QStringList{"11", "12", "13", "14"}));
        // No number may stay behind for the records that do exist, or the table would hold half of
        // a new order.
        EXPECT_EQ(Stored(), stored);
        EXPECT_EQ(g.TextMatrix(g.Row(), 1), "12");
    }
    Reset();
    // GridGotoPos must take back the same things: the rows, the stored numbers, the current row
    // and the order column.
    g.SetRow(2);
    EXPECT_FALSE(GridGotoPos(g, "Bottom", sys(), "Item"));
    EXPECT_EQ(Ids(), (QStringList{"11", "12", "13", "14"}));
    EXPECT_EQ(Stored(), stored);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(RowTexts(g, 2, 0).value(2), QString());  // the order column as it was
}

TEST_P(GridRowOrder, MovingARowWithoutWriting)
{
    Shape(g, {"Code"}, 2);
    Fill(g, {{"a"}, {"b"}, {"c"}});
    g.SetRow(2);
    // With two header rows, row 2 is the first data row. The move up succeeds without changing
    // anything and does not enter the header.
    EXPECT_TRUE(GridMoveRow(g, "PRE"));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_TRUE(GridMoveRow(g, "down"));
    EXPECT_EQ(g.TextMatrix(3, 1), "a");
    // The numbers count data rows only, so row 2 shows 1 despite the two header rows.
    EXPECT_EQ((QStringList{g.TextMatrix(2, 0), g.TextMatrix(3, 0), g.TextMatrix(4, 0)}), (QStringList{"1", "2", "3"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, GridRowOrder, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
