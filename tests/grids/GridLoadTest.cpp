// Filling grids from queries and record sets.
#include "grids/GridLoad.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"
#include "platform/msgbox/MsgBox.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

using namespace testgrids;

namespace {

// Loads a small Goods table and record sets built in memory into a grid, then compares cell texts,
// row flags, progress reports, messages and the error log. SetUp creates the table anew for a
// test, shapes the grid and points the progress services at a list in the fixture, so the order of
// reports can be checked as plain texts. The tests run once for each database backend.
class GridLoad : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        // A skip inside the base SetUp only returns from that function. Without this check the
        // statements below would run without a usable database.
        if (IsSkipped())
            return;
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE Goods (ID INTEGER, CODE VARCHAR(20), Name VARCHAR(50), Price NUMERIC(18,4), "
            "IsUse INTEGER, Extra VARCHAR(20))")));
        // The rows cover a null text, a null flag, a quote and non-ASCII text. ID and Extra have
        // no grid column, and the grid's Missing column has no field.
        const QVariantList rows[] = {{1, "G1", "镜架", 12.5, 1, "x"},
                                     {2, "G2", QVariant(), 0, QVariant(), "y"},
                                     {3, "G3", "O'Neil 镜片", 7, 0, "z"}};
        for (const QVariantList& r : rows)
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO Goods VALUES (?,?,?,?,?,?)"), r));
        startup::services().progressOn = [this](const QString& text) { progress << "on " + text; };
        startup::services().progressValue = [this](int v) { progress << QString::number(v); };
        startup::services().progressOff = [this] { progress << "off"; };
        Shape(g, {"Code", "Name", "Price:5", "IsUse:11", "Missing"});
    }
    grid::Grid g;
    QStringList progress;
};

TEST_P(GridLoad, ColumnsTakeTheFieldOfTheirKeyIgnoringCase)
{
    ASSERT_TRUE(LoadGridBySQL(g, sys(), QStringLiteral("SELECT * FROM Goods ORDER BY ID")));
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(RowTexts(g, 1), (QStringList{"1", "G1", "镜架", "12.5", "1", ""}));
    // Null fields give empty cells, even in the IsUse column, while a price of 0 is written as
    // "0".
    EXPECT_EQ(RowTexts(g, 2), (QStringList{"2", "G2", "", "0", "", ""}));
    EXPECT_EQ(RowTexts(g, 3), (QStringList{"3", "G3", "O'Neil 镜片", "7", "0", ""}));
    for (int r = 1; r < 4; ++r) {
        EXPECT_TRUE(g.IsSubtotal(r));
        EXPECT_EQ(g.RowOutlineLevel(r), 0);
        EXPECT_FALSE(g.RowData(r).isValid());
    }
    // Percentages are rounded, not cut off: 2 of 3 records is 66.7 and is reported as 67.
    EXPECT_EQ(progress, (QStringList{"on 开始加载数据", "33", "67", "100", "off"}));
}

TEST_P(GridLoad, AppendingKeepsRowsAndNumbersCountTheHeaderRows)
{
    Shape(g, {"Code", "Name"}, 2);
    Fill(g, {{"old", ""}});
    // The arguments after the query mean: keep the old rows, outline level 2, no node flag, and 1
    // as the value for the question mark.
    ASSERT_TRUE(LoadGridBySQL(g, sys(), QStringLiteral("SELECT * FROM Goods WHERE ID > ? ORDER BY ID"), false, 2,
                              false, {1}));
    // Two header rows, the old row and the two records with an ID above 1 make five.
    ASSERT_EQ(g.Rows(), 5);
    EXPECT_EQ(g.TextMatrix(2, 1), "old");
    EXPECT_EQ(RowTexts(g, 3), (QStringList{"3", "G2", ""}));
    EXPECT_EQ(RowTexts(g, 4), (QStringList{"4", "G3", "O'Neil 镜片"}));
    EXPECT_FALSE(g.IsSubtotal(4));
    EXPECT_EQ(g.RowOutlineLevel(4), 2);

    // Typed text is a bound value: a quote changes nothing.
    ASSERT_TRUE(LoadGridBySQL(g, sys(), QStringLiteral("SELECT * FROM Goods WHERE Name = ?"), true, 0, true,
                              {QStringLiteral("O'Neil 镜片")}));
    // With the clearing flag true the old rows go, which leaves two header rows and the one match.
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "G3");
}

TEST_P(GridLoad, EmptyResultLeavesTheHeaderAndARejectedQueryTheGrid)
{
    Fill(g, {{"kept"}});
    progress.clear();
    ASSERT_TRUE(LoadGridBySQL(g, sys(), QStringLiteral("SELECT * FROM Goods WHERE ID < 0")));
    EXPECT_EQ(g.Rows(), 1);
    // With no records there is no percentage to report, but the display is still switched off.
    EXPECT_EQ(progress, (QStringList{"on 开始加载数据", "off"}));

    Fill(g, {{"kept"}});
    // Takes away messages collected earlier, so that the count below covers this query alone.
    msgbox::TakeShown();
    EXPECT_FALSE(LoadGridBySQL(g, sys(), QStringLiteral("SELECT * FROM NoSuchTable")));
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.TextMatrix(1, 1), "kept");
    // Told in the program's words, not left to look like an empty list; the
    // database's own text goes to the error log only.
    const QList<msgbox::Shown> shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, QStringLiteral("读取数据失败：数据库没有完成这次操作！"));
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 1) << log.join("\n").toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("mdlGridExLoadGridBySQL([数据库应该升级]SELECT * FROM NoSuchTable)")))
        << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(sys().LastErrorText())) << log.first().toStdString();
    EXPECT_TRUE(sys().LastErrorText().contains(QStringLiteral("NoSuchTable"), Qt::CaseInsensitive));
}

TEST_P(GridLoad, ProgressFollowsTheRecordsLoaded)
{
    std::vector<std::vector<QVariant>> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({QStringLiteral("G%1").arg(i)});
    auto rs = Records({"Code"}, rows);
    progress.clear();
    LoadGridByRs(g, *rs);
    EXPECT_EQ(g.Rows(), 201);
    // Guards the fixed indexes below. Entry 0 is the "on" report and the last entry is "off", so
    // the final percentage is the last but one.
    ASSERT_GE(progress.size(), 4);
    // 1 x 100 / 200 is 0.5, which is reported as 0.
    EXPECT_EQ(progress[1], "0");    // after the first record
    EXPECT_EQ(progress[2], "1");    // 2 x 100 / 200
    EXPECT_EQ(progress[progress.size() - 2], "100");
    EXPECT_TRUE(rs->Eof());
}

TEST_P(GridLoad, DistinctRowsAndOneRowWrittenBack)
{
    // The second record repeats Code A and is dropped, so the first one wins and B lands on row 2.
    auto rs = Records({"Code", "Name"}, {{"A", "first"}, {"A", "second"}, {"B", "third"}});
    LoadGridByRsEx(g, *rs);
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(RowTexts(g, 1), (QStringList{"", "A", "first", "", "", ""}));
    EXPECT_EQ(RowTexts(g, 2), (QStringList{"", "B", "third", "", "", ""}));
    EXPECT_EQ(rs->AbsolutePosition(), 0);

    auto one = sys().OpenRecordset(QStringLiteral("SELECT * FROM Goods WHERE ID = 2"));
    ASSERT_TRUE(one);
    // Puts an old tick in the row, to show that the null flag of record 2 overwrites it. Written
    // this way a null flag becomes "0", whereas a full load leaves the cell empty.
    g.SetTextMatrix(2, 4, "True");
    LoadGridRowByRs(&g, *one, 2);
    EXPECT_EQ(RowTexts(g, 2), (QStringList{"", "G2", "", "0", "0", ""}));
    auto first = sys().OpenRecordset(QStringLiteral("SELECT * FROM Goods WHERE ID = 1"));
    LoadGridRowByRs(&g, *first, 1);
    EXPECT_EQ(g.TextMatrix(1, 4), "1");
    EXPECT_EQ(g.Rows(), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, GridLoad, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
