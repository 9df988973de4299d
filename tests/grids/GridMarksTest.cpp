// Row marks: toggled, cleared, found again.
#include "grids/GridMarks.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QCoreApplication>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTest>
#include <QVariant>
#include <QWidget>

using namespace testgrids;

namespace {

// Checks that the marks stored in a table and the pictures in a grid's first column change
// together. Marks reads the MarkF fields and Pictures the grid, each as one digit per row in ID
// order, so "0100" means that only the second is marked. The grid starts without pictures even
// though record 2 is stored as marked, so the two strings may differ until a row is toggled.
class GridMarks : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Cust (ID INTEGER, Name VARCHAR(20), MarkF INTEGER)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Plain (ID INTEGER, Name VARCHAR(20))")));
        // Record 1 has a null mark, which must count as unmarked both when it is toggled and when
        // Marks reads it as 0.
        const QVariantList rows[] = {{1, "a", QVariant()}, {2, "b", 1}, {3, "c", 0}, {4, "d", 0}};
        for (const QVariantList& r : rows)
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Cust VALUES (?,?,?)"), r));
        ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Plain VALUES (1, 'a')")));
        Shape(g, {"ID", "Name"});
        Fill(g, {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}});
    }
    QString Marks()
    {
        QString out;
        auto rs = sys().OpenRecordset(QStringLiteral("SELECT MarkF FROM Cust ORDER BY ID"));
        for (; !rs->Eof(); rs->MoveNext())
            out += QString::number(rs->Int("MarkF"));
        return out;
    }
    QString Pictures()
    {
        QString out;
        for (int r = 1; r < g.Rows(); ++r)
            out += g.CellPicture(r, 0).isNull() ? '0' : '1';
        return out;
    }
    grid::Grid g;
};

TEST_P(GridMarks, SelectedRowsToggleEachByItself)
{
    g.SetIsSelected(1, true);
    g.SetIsSelected(2, true);
    // Each row turns its own record's mark round: record 1 goes from null to 1 and record 2 from 1
    // to 0.
    GridMarkRow(g, sys(), "Cust");
    EXPECT_EQ(Marks(), "1000");
    EXPECT_EQ(Pictures(), "1000");  // an unmarked row shows no picture either way
    GridMarkRow(g, sys(), "Cust");
    EXPECT_EQ(Marks(), "0100");
    EXPECT_EQ(Pictures(), "0100");

    // A table without marks changes nothing.
    GridMarkRow(g, sys(), "Plain");
    // Plain has no MarkF field, so the pictures from the last toggle stay.
    EXPECT_EQ(Pictures(), "0100");

    // Clearing removes every mark of the table.
    ASSERT_TRUE(sys().Execute(QStringLiteral("UPDATE Cust SET MarkF = 1 WHERE ID = 4")));
    // Record 4 was marked by SQL and its row is not selected, yet its mark goes too.
    GridClearMark(g, sys(), "Cust");
    EXPECT_EQ(Marks(), "0000");
    EXPECT_EQ(Pictures(), "0000");
}

TEST_P(GridMarks, ARowWhoseRecordCannotBeReadOrIsGoneShowsNoMark)
{
    // Its records cannot be read by their ID.
    ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE NoKey (Name VARCHAR(20), MarkF INTEGER)")));
    // Pictures are set by hand first, so that the empty result shows they were taken away and were
    // not just missing.
    GridShowMark(g, 1, 1);
    GridShowMark(g, 2, 1);
    g.SetIsSelected(1, true);
    g.SetIsSelected(2, true);
    GridMarkRow(g, sys(), "NoKey");
    EXPECT_EQ(Pictures(), "0000");

    GridShowMark(g, 2, 1);
    ASSERT_TRUE(sys().Execute(QStringLiteral("DELETE FROM Cust WHERE ID = 2")));
    GridMarkRow(g, sys(), "Cust");
    // Rows 1 and 2 are still selected. Record 1 goes from null to marked, while row 2 loses its
    // picture because its record is gone.
    EXPECT_EQ(Pictures(), "1000");
}

TEST_P(GridMarks, GoingToThePreviousAndNextMark)
{
    GridShowMark(g, 1, 1);
    GridShowMark(g, 3, 1);
    // Direction 1 looks upwards and 2 downwards for the next marked row. With no further mark that
    // way, as from row 1 upwards, or with an unknown direction such as 7, the current row stays.
    struct Case {
        int from, direction, to;
    } cases[] = {{2, 1, 1}, {2, 2, 3}, {1, 1, 1}, {3, 2, 3}, {4, 1, 3}, {2, 7, 2}};
    for (const Case& c : cases) {
        g.SetRow(c.from);
        GridGotoMark(g, c.direction);
        EXPECT_EQ(g.Row(), c.to) << c.from << " " << c.direction;
    }
}

// A press in a row's number cell marks its record, as the records window does.
TEST_P(GridMarks, PressOnTheRowNumberMarksTheRow)
{
    g.resize(400, 200);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    QObject::connect(&g, &grid::Grid::MouseDown, [this](int button, int, int, int) {
        if (g.MouseCol() == 0 && button != grid::Button::Right)
            GridMarkRow(g, sys(), "Cust");
    });
    // Lets pending layout events run, so that the cell rectangle read next is the final one.
    QCoreApplication::processEvents();
    const QRect cell = g.CellRectPixels(3, 1);
    ASSERT_FALSE(cell.isEmpty());
    // The row numbers are drawn by the vertical header, so the click must go to its viewport. The
    // height of row 3 is taken from a cell of the grid and mapped into that widget.
    QWidget* rowNumbers = g.verticalHeader()->viewport();
    QTest::mouseClick(rowNumbers, Qt::LeftButton, {}, QPoint(5, rowNumbers->mapFrom(&g, cell.center()).y()));
    // Record 2 was marked from the start and record 3 is marked by the click. Only row 3 gets a
    // picture, as row 2 was never toggled here.
    EXPECT_EQ(Marks(), "0110");
    EXPECT_EQ(Pictures(), "0010");
}

INSTANTIATE_TEST_SUITE_P(Backends, GridMarks, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
