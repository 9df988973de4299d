// Row colours from the entries of category types.
#include "grids/GridColors.h"
#include "platform/grid/Units.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>

using namespace testgrids;

namespace {

// Checks that GridSetColor paints rows by the category entries their cells name, and that
// GetDicColorKey reads a type's colours once. Setup fills the category tables in the system
// database, marks Level and Source as colouring columns of grid type 3002 and fills four rows. The
// colour tables are kept between calls, so they are cleared before and after each test.
class GridColors : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        ClearDicColorKey();
        gDbAdo = fresh->openAnother();
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Pub_TypeList (ID INTEGER, Code VARCHAR(50))")));
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE Pub_TypeDetail (ID INTEGER, ObjID INTEGER, Name VARCHAR(50), BackColor INTEGER, OrderNo INTEGER)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Pub_TypeList VALUES (1, 'Level'), (2, 'Source')")));
        // The values are ID, type, name, colour and order. 金卡 occurs twice with different colours,
        // 银卡 has the colour 0 and 普通 has NULL, which both count as no colour.
        const QVariantList entries[] = {
            {1, 1, "金卡", 0x0000FF, 1}, {2, 1, "银卡", 0, 2}, {3, 1, "普通", QVariant(), 3}, {4, 1, "金卡", 0x00FF00, 4},
            {5, 2, "转介绍", 0xFF0000, 1},
        };
        for (const QVariantList& e : entries)
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Pub_TypeDetail VALUES (?,?,?,?,?)"), e));
        AddCols(3002, {{"Code", "编号"}, {"Level", "等级", 800, 8, 1, "", 0, 0, 1}, {"Source", "来源", 800, 8, 1, "", 0, 0, 1}});
        Shape(g, {"Code", "Level", "Source"});
        // The third row's 金卡 has a trailing space and so matches no entry: the row stays
        // unpainted.
        Fill(g, {{"M1", "金卡", ""}, {"M2", "银卡", "转介绍"}, {"M3", "金卡 ", ""}, {"M4", "金卡", "转介绍"}});
    }
    void TearDown() override
    {
        ClearDicColorKey();
        GridDb::TearDown();
    }
    grid::Grid g;
};

TEST_P(GridColors, RowsTakeTheColourOfTheirEntry)
{
    GridSetColor(g, 3002);
    // Windows colours keep red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    const QColor red = grid::ColorFromWin(0x0000FF);
    const QColor blue = grid::ColorFromWin(0xFF0000);
    struct Want {
        int row;
        // Source is painted after Level: row 4 would be red for 金卡 but ends blue for 转介绍. Row 2 is
        // blue because 银卡 has no colour to give.
        QColor color;
    } wants[] = {{1, red}, {2, blue}, {3, QColor()}, {4, blue}};
    for (const Want& w : wants)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(g.CellBackColor(w.row, c), w.color) << w.row << "," << c;
    // The heading row and the fixed column keep their own look, even beside a painted row.
    EXPECT_FALSE(g.CellBackColor(0, 1).isValid());
    EXPECT_FALSE(g.CellBackColor(1, 0).isValid());

    const std::optional<DicColorKey> level = GetDicColorKey("Level");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->keys(), QList<QString>{"金卡K"});  // no colour: not in the table; first of a name wins
}

TEST_P(GridColors, ColoursAreReadOnceAndAMissingColumnEndsThePainting)
{
    // This first call fills the kept table. The update then gives 银卡 a colour, and its absence in
    // the next call proves that the entries were not read again.
    EXPECT_TRUE(GetDicColorKey("Level"));
    ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE Pub_TypeDetail SET BackColor = 255 WHERE ID = 2")));
    EXPECT_FALSE(GetDicColorKey("Level")->contains("银卡K"));

    grid::Grid without;
    Shape(without, {"Code", "Source"});
    Fill(without, {{"M1", "转介绍"}});
    GridSetColor(without, 3002);  // Level comes first and is missing: nothing painted
    EXPECT_FALSE(without.CellBackColor(1, 1).isValid());

    grid::Grid plain;
    Shape(plain, {"Code"});
    Fill(plain, {{"M1"}});
    // Nothing was defined for type 3001 here, so no column gives a colour and the call has to
    // leave the grid alone.
    GridSetColor(plain, 3001);
    EXPECT_FALSE(plain.CellBackColor(1, 1).isValid());
}

INSTANTIATE_TEST_SUITE_P(Backends, GridColors, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
