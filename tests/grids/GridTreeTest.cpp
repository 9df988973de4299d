// Tree grids: a level at a time under the node the user opens, member
// records under leaf groups, and complete two-level trees.
#include "grids/GridTree.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QCoreApplication>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

using namespace testgrids;

namespace {

// Loads group trees from two small tables and checks rows, outline levels and placeholders, once
// per backend. LoadGridIndex puts groups under a node, each with a placeholder row whose row data
// tells whether sub-groups lie below. That value decides what opening the node calls next:
// LoadGridIndex for sub-groups, or LoadGridChild for the goods of a leaf group. The last test
// connects this choice to a real mouse click; others cover the tree loaded whole and rows added by
// hand.
class GridTree : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        // Groups 1 (with 3 and 4; 4 with 5) and 2 (empty); goods 10, 11 in group 3.
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE Grp (ID INTEGER, ParentID INTEGER, OrderNo INTEGER, Code VARCHAR(20), Name VARCHAR(50))")));
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE Goods (ID INTEGER, GroupID INTEGER, OrderNo INTEGER, Code VARCHAR(20), Name VARCHAR(50))")));
        const QVariantList groups[] = {{1, 0, 1, "A", "镜架"},   {2, 0, 2, "B", "镜片"}, {3, 1, 1, "A1", "金属架"},
                                       {4, 1, 2, "A2", "板材架"}, {5, 4, 1, "A21", "全框"}};
        for (const QVariantList& r : groups)
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Grp VALUES (?,?,?,?,?)"), r));
        // OrderNo runs against ID here, so the expected G11 before G10 proves sorting by OrderNo.
        const QVariantList goods[] = {{10, 3, 2, "G10", "钛架"}, {11, 3, 1, "G11", "合金架"}};
        for (const QVariantList& r : goods)
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Goods VALUES (?,?,?,?,?)"), r));
        Shape(g, {"Code", "name"});
    }

    // Rows shift as levels load, so tests look a row up by its code after each load; -1 means it
    // is not there.
    int RowOf(const QString& code)
    {
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, 1) == code)
                return r;
        return -1;
    }
    // Gives the row data of the first child, which is a placeholder constant before loading and a
    // record's ID afterwards; 0 if there is no child.
    int FirstChildData(int row)
    {
        const grid::GridNode child = g.GetNode(row).GetNode(grid::NodeRelation::FirstChild);
        return child ? g.RowData(child.Row()).toInt() : 0;
    }

    grid::Grid g;
};

TEST_P(GridTree, LevelsLoadWhenOpenedWithPlaceholdersTellingWhatLiesBelow)
{
    LoadGridIndex(g, sys(), "Grp");
    // The heading row and 2 x 2 rows.
    ASSERT_EQ(g.Rows(), 5);  // two roots, each with its placeholder
    const int a = RowOf("A");
    const int b = RowOf("B");
    for (int r : {a, b}) {
        EXPECT_TRUE(g.IsSubtotal(r));
        EXPECT_EQ(g.RowOutlineLevel(r), 0);
        EXPECT_EQ(g.IsCollapsed(r), grid::Collapsed);
        EXPECT_EQ(g.RowHeight(r + 1), 2);
    }
    EXPECT_EQ(g.RowData(a).toInt(), 1);
    EXPECT_EQ(FirstChildData(a), kPlaceholderWithChildren);
    EXPECT_EQ(FirstChildData(b), kPlaceholderWithoutChildren);
    EXPECT_EQ(g.OutlineCol(), 1);
    EXPECT_EQ(g.OutlineBar(), 4);

    LoadGridIndex(g, sys(), "Grp", g.GetNode(a));
    const int a1 = RowOf("A1");
    const int a2 = RowOf("A2");
    // 5 - 1 + 2 x 2 = 8.
    EXPECT_EQ(g.Rows(), 8);  // the placeholder went, two groups with theirs came
    EXPECT_EQ(g.RowOutlineLevel(a1), 1);
    EXPECT_EQ(g.TextMatrix(a1, 2), "金属架");
    EXPECT_EQ(g.TextMatrix(a1, 0), QString::number(a1));
    EXPECT_EQ(FirstChildData(a1), kPlaceholderWithoutChildren);
    EXPECT_EQ(FirstChildData(a2), kPlaceholderWithChildren);

    // Opening again loads nothing.
    LoadGridIndex(g, sys(), "Grp", g.GetNode(a));
    EXPECT_EQ(g.Rows(), 8);

    // A leaf group shows its member records; a group with sub-groups does not.
    LoadGridChild(g, sys(), "Goods", g.GetNode(a2), "GroupID");
    // The placeholder under A2 announces sub-groups, so the call leaves it alone.
    EXPECT_EQ(g.Rows(), 8);
    LoadGridChild(g, sys(), "Goods", g.GetNode(a1), "GroupID");
    // The placeholder under A1 gives way to two goods: 8 - 1 + 2 = 9.
    ASSERT_EQ(g.Rows(), 9);
    EXPECT_EQ(RowTexts(g, a1 + 1, 1), (QStringList{"G11", "合金架"}));
    EXPECT_EQ(RowTexts(g, a1 + 2, 1), (QStringList{"G10", "钛架"}));
    EXPECT_EQ(g.RowOutlineLevel(a1 + 1), 2);
    EXPECT_EQ(g.RowData(a1 + 2).toInt(), 10);
    // Goods are the lowest level and get no placeholder, so they cannot be opened.
    EXPECT_FALSE(g.GetNode(a1 + 1).GetNode(grid::NodeRelation::FirstChild));
}

TEST_P(GridTree, NodeWithoutIdListsTheRootsAndAFailedChildTestLeavesNoPlaceholder)
{
    // This row carries no ID in its row data, so the load falls back to the roots, and A and B
    // become its two children.
    Fill(g, {{"X", "其他"}});
    g.SetIsSubtotal(1, true);
    LoadGridIndex(g, sys(), "Grp", g.GetNode(1));
    EXPECT_EQ(g.GetNode(1).Children(), 2);

    grid::Grid other;
    Shape(other, {"Code"});
    // The table name carries a second statement. No row and no placeholder may appear, and the
    // count below shows that Grp was not dropped.
    LoadGridIndex(other, sys(), "Grp; DROP TABLE Grp");
    EXPECT_EQ(other.Rows(), 1);
    EXPECT_EQ(sys().Scalar(QStringLiteral("SELECT count(*) FROM Grp")).toInt(), 5);
}

TEST_P(GridTree, TwoLevelTreeIsAppendedWhole)
{
    Fill(g, {{"old", ""}});
    // The first query gets 0 for its parameter and yields the roots A and B; records of the second
    // go under the root whose ID equals their ParentID. A21 belongs to A2, a third level, so it
    // does not appear.
    LoadGridIndexEx(g, sys(), QStringLiteral("SELECT * FROM Grp WHERE ParentID=? ORDER BY ID"),
                    QStringLiteral("Select * From Grp"), "ParentID", "ID", false, {0});
    QStringList codes;
    QList<int> levels;
    for (int r = 1; r < g.Rows(); ++r) {
        codes << g.TextMatrix(r, 1);
        levels << g.RowOutlineLevel(r);
    }
    EXPECT_EQ(codes.mid(0, 2), (QStringList{"old", "A"}));
    // Compared as a set, because the second query has no ORDER BY and may return A1 and A2 either
    // way round.
    EXPECT_EQ(QSet<QString>(codes.begin() + 2, codes.begin() + 4), (QSet<QString>{"A1", "A2"}));
    EXPECT_EQ(codes.mid(4), (QStringList{"B"}));
    EXPECT_EQ(levels, (QList<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(g.RowData(2).toInt(), 1);

    // Top-level rows without children go; row numbers follow.
    GridDelNoChild(g);
    // The old row and B are gone, which leaves the heading, A, A1 and A2. The last two have no
    // children either, but stay because they are not at the top level.
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(RowTexts(g, 1, 0).mid(0, 2), (QStringList{"1", "A"}));
    EXPECT_EQ(g.TextMatrix(3, 0), "3");
}

TEST_P(GridTree, ChildRowsAddedToAnEmptyGridAndUnderTheCurrentRow)
{
    EXPECT_EQ(GridAddChildRow(g, 3), 1);
    EXPECT_TRUE(g.IsSubtotal(1));
    // The current row becomes the parent of the next row added, which also takes over its height
    // of 400.
    g.SetRow(1);
    g.SetRowHeight(1, 400);
    const int child = GridAddChildRow(g, 2);
    EXPECT_EQ(child, 2);
    EXPECT_EQ(g.RowOutlineLevel(2), 1);
    EXPECT_EQ(g.RowHeight(2), 400);
}

// The user opens a group: the window loads the level below as the calling
// order of a lazily loaded group tree asks.
TEST_P(GridTree, OpeningANodeLoadsItsLevel)
{
    g.resize(500, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QObject::connect(&g, &grid::Grid::AfterCollapse, [&](int row, int state) {
        // Closing a node must load nothing, and heading rows are no nodes.
        if (state != grid::Expanded || row < g.FixedRows())
            return;
        const grid::GridNode node = g.GetNode(row);
        const grid::GridNode first = node.GetNode(grid::NodeRelation::FirstChild);
        if (!first)
            return;
        // A first child that is a real record holds its own ID here, so a level already loaded
        // matches neither constant and is not loaded twice.
        const int data = g.RowData(first.Row()).toInt();
        if (data == kPlaceholderWithoutChildren)
            LoadGridChild(g, sys(), "Goods", node, "GroupID");
        else if (data == kPlaceholderWithChildren)
            LoadGridIndex(g, sys(), "Grp", node);
    });
    LoadGridIndex(g, sys(), "Grp");
    QCoreApplication::processEvents();
    const int a = RowOf("A");
    const QRect cell = g.CellRectPixels(a, 1);
    // An empty rectangle would mean the row is not on screen, and the click would miss it.
    ASSERT_FALSE(cell.isEmpty());
    // The rectangle is in the grid's coordinates while the click goes to the viewport, hence the
    // mapping. Eight pixels from the left edge of the outline column hits the symbol that opens
    // the node.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                      g.viewport()->mapFrom(&g, QPoint(cell.left() + 8, cell.center().y())));
    EXPECT_EQ(g.IsCollapsed(a), grid::Expanded);
    // Checked before events are processed again: the level is loaded during the click itself.
    EXPECT_GE(RowOf("A1"), 0);
    QCoreApplication::processEvents();
    // A2 must have a place on screen too, not just exist as a row.
    EXPECT_FALSE(g.CellRectPixels(RowOf("A2"), 1).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, GridTree, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
