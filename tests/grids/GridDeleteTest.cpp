// Deleting selected rows, from the grid alone or with their records.
#include "grids/GridDelete.h"
#include "grids/GridSums.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"

#include <QLatin1Char>
#include <QString>
#include <QStringList>

using namespace testgrids;

namespace {

// Starts below the header rows; a total row at the end is included.
QStringList Column(const grid::Grid& g, int col)
{
    QStringList texts;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        texts << g.TextMatrix(r, col);
    return texts;
}

// Needs at least one row, since the first one becomes the current row. That takes the current row
// off the header, where GridDelSelRows refuses to delete. Clearing comes after the move, so a
// selection the move leaves behind does not count.
void SelectOnly(grid::Grid& g, std::initializer_list<int> rows)
{
    g.SetRow(*rows.begin());
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        g.SetIsSelected(r, false);
    for (int r : rows)
        g.SetIsSelected(r, true);
}

// Ten data rows under one header row, so row i holds Ci and Ni and Rows() starts at 11. Column 0
// is the fixed one; Code is column 1 and Name column 2.
class GridDelSelRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        msgbox::SetScripted(true);
        // Scripting and the list of shown boxes are shared by the whole program; messages left by
        // an earlier test would shift the indexes checked here.
        msgbox::TakeShown();
        Shape(g, {"Code", "Name"});
        for (int i = 1; i <= 10; ++i)
            Fill(g, {{QStringLiteral("C%1").arg(i), QStringLiteral("N%1").arg(i)}});
        g.SetEditable(grid::Edit::KeyboardMouse);
    }
    void TearDown() override { msgbox::SetScripted(false); }
    grid::Grid g;
};

// The refusals differ: a read-only grid does nothing and stays silent, while a current row in the
// header or an empty selection brings up a message.
TEST_F(GridDelSelRowsTest, ReadOnlyOrHeaderRowDeletesNothing)
{
    SelectOnly(g, {2});
    g.SetEditable(grid::Edit::None);
    EXPECT_FALSE(GridDelSelRows(g));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());

    g.SetEditable(grid::Edit::KeyboardMouse);
    g.SetIsSelected(2, true);
    g.SetRow(0);
    // Selected again after the move to the header, so that the refusal comes from the current row
    // and not from a missing selection.
    g.SetIsSelected(2, true);
    EXPECT_FALSE(GridDelSelRows(g));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("请选定要删除的行！"));
    EXPECT_EQ(g.Rows(), 11);

    // No row selected, or none there: the person is told the same.
    SelectOnly(g, {2});
    g.SetIsSelected(2, false);
    EXPECT_FALSE(GridDelSelRows(g));
    // Only the header is left, so there is no data row that could be selected.
    g.SetRows(g.FixedRows());
    EXPECT_FALSE(GridDelSelRows(g));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 2);
    for (const auto& m : shown)
        EXPECT_EQ(m.text, QStringLiteral("请选定要删除的行！"));
}

// No comes first because it must leave all ten rows for the Yes pass. Column 1 is passed as the
// one to list, so each line holds a code without its name; rows 9 and 10 are covered by the "..."
// line.
TEST_F(GridDelSelRowsTest, ListsEightRowsAndRemovesOnYesOnly)
{
    for (const auto answer : {msgbox::Answer::No, msgbox::Answer::Yes}) {
        g.SetRow(1);
        for (int r = 1; r < g.Rows(); ++r)
            g.SetIsSelected(r, true);
        msgbox::ScriptAnswers({answer});
        const bool removed = GridDelSelRows(g, QString(), 1);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].icon, msgbox::Icon::Question);
        EXPECT_EQ(shown[0].buttons, msgbox::Buttons::YesNo);
        QString want = QStringLiteral("删除下列行：") + QString(25, QLatin1Char(' ')) + QStringLiteral("\r\n\r\n");
        for (int i = 1; i <= 8; ++i)
            want += QStringLiteral("C%1\r\n").arg(i);
        want += QStringLiteral("...\r\n");
        EXPECT_EQ(shown[0].text, want);
        EXPECT_EQ(removed, answer == msgbox::Answer::Yes);
        EXPECT_EQ(g.Rows(), removed ? 1 : 11);
        EXPECT_LE(g.SelectedRows(), 1);  // the selection collapses either way
    }
}

// A row is listed by the cells the person sees; a hidden column stays out.
TEST_F(GridDelSelRowsTest, TheWholeRowIsListedByItsVisibleCells)
{
    g.SetColHidden(1, true);
    SelectOnly(g, {3});
    msgbox::ScriptAnswers({msgbox::Answer::No});
    EXPECT_FALSE(GridDelSelRows(g));
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.endsWith(QStringLiteral("\r\n\r\nN3\r\n")));
    g.SetColHidden(1, false);
    // Selected anew because the call before collapsed the selection, even though the answer was
    // No.
    SelectOnly(g, {3});
    msgbox::ScriptAnswers({msgbox::Answer::No});
    EXPECT_FALSE(GridDelSelRows(g));
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.endsWith(QStringLiteral("\r\n\r\nC3 N3\r\n")));
}

// Only row 2 is selected. Rows 3 and 4 have a deeper outline level and go with it; row 5 is back
// at level 0 and ends the subtree, so C5 follows C1.
TEST_F(GridDelSelRowsTest, ANodeRowTakesItsSubtree)
{
    // 1 C1, 2 C2 (node) with 3 C3 and 4 C4 under it, 5 C5
    for (int r = 1; r <= 5; ++r) {
        g.SetIsSubtotal(r, true);
        g.SetRowOutlineLevel(r, r == 3 || r == 4 ? 1 : 0);
    }
    SelectOnly(g, {2});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(GridDelSelRows(g, QStringLiteral("删除分组")));
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.startsWith(QStringLiteral("删除分组         \r\n\r\nC2 N2\r\n")));
    EXPECT_EQ(Column(g, 1).mid(0, 3), (QStringList{"C1", "C5", "C6"}));
}

// Grid and tables start out alike: row i shows record 100 + i with OrderNo i and amount i * 10,
// and record 103 is the system row. Each record has two rows in Kids, with IDs 2i and 2i + 1,
// which gives 2 to 13 without a clash.
class GridDelFromDBTest : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        // After a skip in the base SetUp gDbSys was never opened, and sys() below would
        // dereference null.
        if (IsSkipped())
            return;
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Recs (ID INTEGER NOT NULL PRIMARY KEY, "
                                                 "OrderNo INTEGER DEFAULT 0, Name VARCHAR(20), IsSys INTEGER DEFAULT 0, "
                                                 "Amount NUMERIC(12,2) DEFAULT 0)")));
        ASSERT_TRUE(sys().Execute(QStringLiteral("CREATE TABLE Kids (ID INTEGER NOT NULL PRIMARY KEY, ObjID INTEGER)")));
        Shape(g, {"ID", "Name", "IsSys:11", "Amount:5"});
        g.SetEditable(grid::Edit::KeyboardMouse);
        for (int i = 1; i <= 6; ++i) {
            const int id = 100 + i;
            ASSERT_TRUE(sys().Execute(
                QStringLiteral("INSERT INTO Recs (ID, OrderNo, Name, IsSys, Amount) VALUES (?,?,?,?,?)"),
                {id, i, QStringLiteral("R%1").arg(i), i == 3 ? 1 : 0, i * 10}));
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Kids (ID, ObjID) VALUES (?,?)"), {2 * i, id}));
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Kids (ID, ObjID) VALUES (?,?)"), {2 * i + 1, id}));
            Fill(g, {{QString::number(id), QStringLiteral("R%1").arg(i), i == 3 ? "1" : "0", QString::number(i * 10)}});
        }
    }
    void TearDown() override
    {
        msgbox::SetScripted(false);
        GridDb::TearDown();
    }
    // Reads the database and not the grid, so a test can check that both agree. Values come in ID
    // order; a query that cannot be opened gives an empty list.
    QStringList Stored(const QString& table = QStringLiteral("Recs"), const QString& field = QStringLiteral("ID"))
    {
        QStringList values;
        auto rs = sys().OpenRecordset(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(field, table));
        for (; rs && !rs->Eof(); rs->MoveNext())
            values << rs->Text(0);
        return values;
    }
    grid::Grid g;
};

// Records 102, 104 and 105 go. The remaining ones had OrderNo 1, 3 and 6 and must end up with 1, 2
// and 3, as must the row numbers in column 0. System row 3 is not selected, so it does not block
// the deletion.
TEST_P(GridDelFromDBTest, DeletesRecordsAndRenumbersTheRest)
{
    SelectOnly(g, {2, 4, 5});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(GridDelFromDB(g, sys(), QStringLiteral("Recs"), false, false));
    EXPECT_EQ(Column(g, 2), (QStringList{"R1", "R3", "R6"}));
    EXPECT_EQ(Column(g, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Stored(), (QStringList{"101", "103", "106"}));
    EXPECT_EQ(Stored(QStringLiteral("Recs"), QStringLiteral("OrderNo")), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Stored(QStringLiteral("Kids")).size(), 12);  // no child table given
}

TEST_P(GridDelFromDBTest, ChildRecordsGoWithTheirParent)
{
    SelectOnly(g, {1, 6});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(GridDelFromDBEx(g, sys(), QStringLiteral("Recs"), QStringLiteral("Kids")));
    EXPECT_EQ(Stored(), (QStringList{"102", "103", "104", "105"}));
    EXPECT_EQ(Stored(QStringLiteral("Kids"), QStringLiteral("ObjID")),
              (QStringList{"102", "102", "103", "103", "104", "104", "105", "105"}));

    // The deletion is one: a child table that cannot be cleared keeps every
    // parent too, in the table and in the grid, and the person is told.
    SelectOnly(g, {1, 4});  // R2 and R5; R3 is a system row
    // Drops the question of the first deletion, so that told holds just the new question and the
    // failure message after it.
    msgbox::TakeShown();
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_FALSE(GridDelFromDBEx(g, sys(), QStringLiteral("Recs"), QStringLiteral("NoKids")));
    const auto told = msgbox::TakeShown();
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[1].text.startsWith(QStringLiteral("删除失败："))) << told[1].text.toStdString();
    EXPECT_EQ(Stored(), (QStringList{"102", "103", "104", "105"}));
    EXPECT_EQ(Column(g, 2), (QStringList{"R2", "R3", "R4", "R5"}));
}

// The question is shown first and the refusal only after Yes, hence index 1. One system row holds
// back the whole selection, R6 included.
TEST_P(GridDelFromDBTest, ASystemRowAmongTheSelectionDeletesNothing)
{
    SelectOnly(g, {3, 6});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_FALSE(GridDelFromDB(g, sys(), QStringLiteral("Recs")));
    EXPECT_EQ(msgbox::TakeShown().value(1).text, QStringLiteral("不能删除系统初始化数据！"));
    EXPECT_EQ(g.Rows(), 7);
    EXPECT_EQ(Stored().size(), 6);

    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    // The selection is not set again: the refused call left rows 3 and 6 selected. With true as
    // the fourth argument, system rows may go as well.
    EXPECT_TRUE(GridDelFromDB(g, sys(), QStringLiteral("Recs"), true));
    EXPECT_EQ(Column(g, 2), (QStringList{"R1", "R2", "R4", "R5"}));
    EXPECT_EQ(Stored(), (QStringList{"101", "102", "104", "105"}));
}

// In the first case row 1 has a valid ID and must still survive the bad ID in row 2. The other two
// cases keep the IDs intact and fail through the table name, one unknown and one carrying a second
// statement.
TEST_P(GridDelFromDBTest, NothingGoesWhenARowOrAStatementFails)
{
    struct Case {
        const char* table;
        const char* badId;
    } cases[] = {{"Recs", "abc"}, {"NoSuchTable", nullptr}, {"Recs; DELETE FROM Recs", nullptr}};
    for (const Case& c : cases) {
        SelectOnly(g, {1, 2});
        if (c.badId)
            g.SetTextMatrix(2, 1, QString::fromLatin1(c.badId));
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        EXPECT_FALSE(GridDelFromDB(g, sys(), QString::fromLatin1(c.table))) << c.table;
        EXPECT_EQ(g.Rows(), 7) << c.table;
        EXPECT_EQ(Stored().size(), 6) << c.table;
        // Puts the ID back, so that the next case can fail only because of its table.
        g.SetTextMatrix(2, 1, QStringLiteral("102"));
    }
}

TEST_P(GridDelFromDBTest, NoLeavesEverythingAndTotalsAreRecomputed)
{
    // 210 is the sum of 10 to 60. Deleting the first two records takes away 30, which leaves 180
    // in a total row that has moved from row 7 to row 5.
    Fill(g, {{kTotalCaption, "", "", "210"}});
    g.SetIsSubtotal(7, true);
    SelectOnly(g, {1});
    msgbox::ScriptAnswers({msgbox::Answer::No});
    EXPECT_FALSE(GridDelFromDB(g, sys(), QStringLiteral("Recs"), false, true));
    EXPECT_EQ(g.Rows(), 8);

    SelectOnly(g, {1, 2});
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(GridDelFromDB(g, sys(), QStringLiteral("Recs"), false, true));
    EXPECT_EQ(g.Rows(), 6);
    EXPECT_EQ(g.TextMatrix(5, 1), kTotalCaption);
    EXPECT_DOUBLE_EQ(g.TextMatrix(5, 4).toDouble(), 180);
    // The total row names no record: the remaining records are renumbered all the same.
    EXPECT_EQ(Stored(QStringLiteral("Recs"), QStringLiteral("OrderNo")), (QStringList{"1", "2", "3", "4"}));
}

// The limit goes by column number, not by cells shown: with column 2 hidden, a line has nine
// cells, 1 and 3 to 10. All nine rows are returned in rows, but message describes only eight and
// has no "..." line. The question's heading is in the box text, not at the start of message.
TEST_P(GridDelFromDBTest, ShowDelMsgListsVisibleColumnsUpToTen)
{
    grid::Grid wide;
    QStringList cols;
    for (int c = 1; c <= 12; ++c)
        cols << QStringLiteral("F%1").arg(c);
    Shape(wide, cols);
    for (int r = 1; r <= 9; ++r) {
        QStringList row;
        for (int c = 1; c <= 12; ++c)
            row << QStringLiteral("%1.%2").arg(r).arg(c);
        Fill(wide, {row});
        wide.SetIsSelected(r, true);
    }
    wide.SetColHidden(2, true);
    QString message;
    QList<int> rows;
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_TRUE(ShowDelMsg(wide, message, rows));
    EXPECT_EQ(rows, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const QStringList lines = message.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QStringLiteral(" 1.1 1.3 1.4 1.5 1.6 1.7 1.8 1.9 1.10"));
    EXPECT_TRUE(msgbox::TakeShown().value(0).text.startsWith(QStringLiteral("是否删除下列行？删除后数据将不可恢复：")));
}

// Runs each TEST_P above once per backend; without it they would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Backends, GridDelFromDBTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
